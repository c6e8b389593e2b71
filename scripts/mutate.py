#!/usr/bin/env python3
"""Checks that the tests pin the driver's behaviour: applies small mutations to the driver's
sources one at a time (each an operator or a short piece of one function or constant, found
by that definition's name wherever it stands, so that moving code between files keeps the
list valid), rebuilds, runs the suite and reports the mutations that no test noticed (the
survivors).

  scripts/mutate.py [--build-dir DIR] [--only ID ...] [--list]

Builds the default preset's configuration in build/mutate (the first run configures it).
Every source file is restored after each mutation, also when the run is interrupted. A
mutation marked equivalent changes nothing that the host can observe; its reason says why.
Exit status: 0 when every mutation that is not equivalent was killed, 1 when one survived or
did not build, 2 when the script could not run (a mutation that no longer matches its file,
an unmutated suite that fails).
"""

import argparse
import pathlib
import signal
import subprocess
import sys
import time

from mutation_scopes import scopes

ROOT = pathlib.Path(__file__).resolve().parent.parent

# (id, scope, old, new[, reason why it is equivalent]): scope names the function, constant or
# struct of the driver (or of the host interface's size-word helpers) that the mutation
# changes, found by its definition wherever it stands; old is an operator or a short piece of
# it that occurs once in that scope, and new replaces it.
MUTATIONS = [
    # Decimal reading of the INT file and the address columns.
    ("overflow-one-late", "ReadMagnitude",
     "if (next > UINT32_MAX)", "if (next > UINT32_MAX + 1ull)"),
    ("minus-ignored", "ReadUnsignedAfterSpace",
     "value = m.negative ? 0u - m.value : m.value;", "value = m.value;"),
    ("overflow-wraps", "ReadUnsignedAfterSpace", "    value = UINT32_MAX;\n", "    value = m.value;\n"),
    ("overflow-not-sticky", "ReadMagnitude",
     "if (next > UINT32_MAX) out.overflow = true;", "out.overflow = next > UINT32_MAX;"),
    ("sign-not-counted", "ReadMagnitude",
     "    ++cursor;\n    if (left > 0) --left;\n  }\n  bool any", "    ++cursor;\n  }\n  bool any"),
    ("no-vertical-tab", "IsFormattedInputSpace", "c == '\\v' || ", ""),
    ("only-blank-skipped", "IsFormattedInputSpace",
     "c == '\\t' || c == '\\n' || c == '\\v' || c == '\\f' || c == '\\r'", "c == '\\n'"),
    ("signed-overflow-ignored", "ReadSigned",
     "m.overflow || m.value > kLargest ? INT32_MAX", "m.value > kLargest ? INT32_MAX"),
    ("signed-min-edge", "ReadSigned",
     "m.value > kLargest + 1u", "m.value > kLargest", "-2147483648 reads as INT32_MIN either way: negated, or held to the lowest value"),
    # One INT-file line.
    ("width-max-excluded", "ClassifyIntLine",
     "width <= ZEL_GAS_LENGTH_MAX", "width < ZEL_GAS_LENGTH_MAX"),
    ("width-zero-excluded", "ClassifyIntLine", "width >= 0 &&", "width > 0 &&"),
    ("width-three-digits", "kWidthDigits",
     "constexpr int kWidthDigits = 2;", "constexpr int kWidthDigits = 3;"),
    ("width-key-prefix-only", "ClassifyIntLine",
     "std::strncmp(piece, kWidthKey, kWidthKeyLength)", "std::strncmp(piece, kWidthKey, kWidthKeyLength - 1)"),
    ("swap-target-17-excluded", "ClassifyIntLine",
     "line.target <= kMaxSwapTarget", "line.target < kMaxSwapTarget"),
    ("swap-code-3-excluded", "ClassifyIntLine",
     "line.code <= ZEL_SWAP_CODE_MAX", "line.code < ZEL_SWAP_CODE_MAX"),
    ("swap-without-equals", "ReadSwapEntry",
     "  if (*text != '=') return false;\n  ++text;\n", "  if (*text == '=') ++text;\n"),
    ("comment-not-ignored", "ClassifyIntLine",
     "piece[0] == '\\n' || piece[0] == '*'", "piece[0] == '\\n'"),
    ("empty-line-not-ignored", "ClassifyIntLine",
     "piece[0] == '\\n' || piece[0] == '*'", "piece[0] == '*'"),
    # Reading and applying the INT file.
    ("file-left-open", "ReadIntFile", "  std::fclose(file);\n", ""),
    ("name-cut-short", "Append",
     "    if (out == end) return false;\n", "    if (out == end) break;\n"),
    ("one-digit-name-first", "kNumberDigits",
     "kNumberDigits[kIntFileNameCount] = {2, 1, 0};", "kNumberDigits[kIntFileNameCount] = {1, 2, 0};"),
    ("name-digits-reversed", "AppendNumber",
     "while (count > 0) *out++ = digits[--count];", "for (int i = 0; i < count; ++i) *out++ = digits[i];"),
    ("own-number-signed", "FormatIntFileName",
     "AppendNumber(out, end, static_cast<uint32_t>(ownNumber), digits)",
     "((ownNumber >= 0 || Append(out, end, \"-\")) && AppendNumber(out, end, ownNumber < 0 ? 0u - static_cast<uint32_t>(ownNumber) : static_cast<uint32_t>(ownNumber), digits))"),
    ("name-padded-short", "AppendNumber",
     "while (count < minDigits)", "while (count < minDigits - 1)"),
    ("stores-half-bad-entry", "ApplyPiece",
     "judged.targetInRange && judged.codeInRange", "judged.targetInRange"),
    ("target-message-class", "ApplyPiece",
     "err(ZEL_CLASS_FAULT, kIllegalSwapTarget", "err(ZEL_CLASS_INFO, kIllegalSwapTarget"),
    ("no-file-message-class", "ReadIntFile",
     "err(ZEL_CLASS_INFO, kNoInitFile)", "err(ZEL_CLASS_FAULT, kNoInitFile)"),
    ("width-default-after-open", "ReadIntFile",
     "  instance.gasLength = ZEL_GAS_LENGTH_DEFAULT;\n\n  char name", "\n  char name"),
    ("line-counter-late", "ReadIntFile",
     "    ++line;\n    ApplyPiece(instance, piece, line, name);", "    ApplyPiece(instance, piece, line, name);\n    ++line;"),
    ("illegal-line-quotes-nothing", "ApplyPiece",
     "kIllegalLine, unsigned{line}, name)", "kIllegalLine, unsigned{line}, name + 1)"),
    # Text-mode reading.
    ("eof-mark-ends-chunk-only", "NextChar",
     "    reader.ended = true;\n    reader.next = reader.filled;", "    reader.next = reader.filled;"),
    ("cr-lf-not-joined-across-chunks", "NextChar",
     "if (c == '\\r' && PeekRaw(reader) == '\\n')", "if (c == '\\r' && reader.next < reader.filled && reader.chunk[reader.next] == '\\n')"),
    ("cr-lf-not-joined", "NextChar", "if (c == '\\r' && PeekRaw(reader) == '\\n')", "if (false)"),
    ("pieces-of-254", "ReadPiece",
     "while (length < kPieceSize - 1)", "while (length < kPieceSize - 2)"),
    ("lines-run-on", "ReadPiece", "    if (c == '\\n') break;\n", ""),
    ("read-error-retried", "Refill",
     "    reader.ended = true;  // end of file", "    reader.ended = false;  // end of file", "at the end of the file a second fread gives 0 bytes again; only a read error that heals when retried would tell, and no test can make one"),
    # ColdStart.
    ("own-number-1-passes", "kLowestOwnNumber",
     "constexpr int32_t kLowestOwnNumber = 2;", "constexpr int32_t kLowestOwnNumber = 1;"),
    ("gate-counter-kept", "ColdStart", "  request->instance->gateCount = 0;\n", ""),
    ("no-build-stamp", "ColdStart", "  err(ZEL_CLASS_INFO, kBuildStamp);\n", ""),
    ("not-last-class", "ColdStart",
     "err(ZEL_CLASS_FAULT, kNotLast)", "err(ZEL_CLASS_INFO, kNotLast)"),
    # Dispatch and the entry's own handlers.
    ("slot-17-read", "ZelMain", "if (code >= ZEL_HANDLER_SLOTS)", "if (code > ZEL_HANDLER_SLOTS)"),
    ("empty-slot-answers-1", "ZelMain",
     "if (handler == nullptr) return ZEL_RESULT_NO_HANDLER;", "if (handler == nullptr) return ZEL_RESULT_FAILED;"),
    ("slot-11-empty", "kHandlers",
     "    DoNothing,         // ZEL_CODE_NOTHING_11", "    nullptr,           // ZEL_CODE_NOTHING_11"),
    ("slot-8-does-nothing", "kHandlers",
     "    nullptr,           // ZEL_CODE_EMPTY_8", "    DoNothing,         // ZEL_CODE_EMPTY_8"),
    ("nothing-fails", "DoNothing",
     "int32_t DoNothing(const DriverRequest*) { return ZEL_RESULT_DONE; }", "int32_t DoNothing(const DriverRequest*) { return ZEL_RESULT_FAILED; }"),
    ("block-read-says-parse", "RefuseBlockRead",
     "err(ZEL_CLASS_INFO, kBlockReadRefused);", "err(ZEL_CLASS_INFO, kBlockParseRefused);"),
    ("refusal-succeeds", "RefuseBlockWrite",
     "  err(ZEL_CLASS_INFO, kBlockWriteRefused);\n  return ZEL_RESULT_FAILED;", "  err(ZEL_CLASS_INFO, kBlockWriteRefused);\n  return ZEL_RESULT_DONE;"),
    ("info-word0", "kInfoWord0", "kInfoWord0 = 70;", "kInfoWord0 = 71;"),
    ("info-word16", "kInfoWord16", "kInfoWord16 = 1;", "kInfoWord16 = 0;"),
    ("info-half20-kept", "GetZelInfo", "  info->half20 = kInfoHalf20;\n", ""),
    ("info-word28-kept", "GetZelInfo", "  info->word28 = kInfoWord28;\n", ""),
    ("info-no-message", "GetZelInfo", "  err(ZEL_CLASS_INFO, kInfoDone);\n", ""),
    ("banner-corner", "kCornerLowerLeft",
     "kCornerLowerLeft = '\\xC8';", "kCornerLowerLeft = '\\xC9';"),
    ("banner-text", "kBannerText", "(32-bit driver) ", "(32 bit driver) "),
    ("name-block-description", "kNameBlock", "supports block write", "supports block wrote"),
    # Address strings.
    ("trailing-blanks-kept", "AddressPartEnd",
     "while (end > 0 && text[end - 1] == ' ')", "while (false && text[end - 1] == ' ')"),
    ("tabs-trimmed", "AddressPartEnd",
     "text[end - 1] == ' '", "(text[end - 1] == ' ' || text[end - 1] == '\\t')"),
    ("cut-keeps-blanks", "CutAddressPart",
     "const std::size_t end = AddressPartEnd(source, cut);", "const std::size_t end = cut;"),
    ("short-string-trimmed", "CutAddressPart", "if (taken < cut) {", "if (taken < cut && false) {"),
    ("copy-cut-at-254", "kMaxCopy",
     "constexpr std::size_t kMaxCopy = kAddressBufferSize - 1;", "constexpr std::size_t kMaxCopy = kAddressBufferSize - 2;"),
    # Exchanges.
    ("swap-bytes-stops-late", "FinishBytes",
     "const bool nul = buffer[unit] == '\\0' || buffer[unit + 1] == '\\0';", "const bool nul = buffer[unit] == '\\0';"),
    ("swap-words-stops-late", "FinishWords",
     "std::memchr(buffer + group, '\\0', 4)", "std::memchr(buffer + group, '\\0', 3)"),
    ("swap-words-shift", "ExchangeHalves",
     "((block & kEvenHalves) << 16)", "((block & kEvenHalves) << 8)"),
    ("swap-bytes-mask", "kEvenBytes",
     "kEvenBytes = 0x00FF00FF00FF00FFu;", "kEvenBytes = 0x00FF00FF00FF0FFFu;"),
    ("nul-never-seen", "NulBlock", "if (nul == nullptr) return kSwapLimit;", "return kSwapLimit;"),
    ("nul-block-late", "NulBlock", "/ kBlock * kBlock;", "/ kBlock * kBlock + kBlock;"),
    ("nul-block-early", "NulBlock",
     "/ kBlock * kBlock;", "/ kBlock * 0;", "every block from the start is then finished unit by unit or group by group, which is exact: only slower"),
    ("one-pass-bytes-only", "ToTargetOrder",
     "return ExchangeHalves(ExchangeBytes(block));", "return ExchangeBytes(block);"),
    ("one-pass-finish-order", "ToHostOrder",
     "FinishWords,\n        FinishBytes);", "FinishBytes,\n        FinishWords);"),
    ("unit-exchange-kept", "ExchangeUnit",
     "  unit[0] = unit[1];\n  unit[1] = first;\n", "  unit[1] = first;\n"),
    ("swap-limit-64", "kSwapLimit",
     "constexpr std::size_t kSwapLimit = ZEL_MAX_STRING_LENGTH;", "constexpr std::size_t kSwapLimit = ZEL_MAX_STRING_LENGTH - 16;"),
    ("bytes-only-for-2", "ExchangesFor", "elementSize >= 2 &&", "elementSize == 2 &&"),
    ("words-for-2", "ExchangesFor",
     "elementSize == 4 && (swapCode", "elementSize >= 2 && (swapCode"),
    # SingleParse.
    ("not-string-numbered", "SingleParse",
     "  if (gate.gateType != ZEL_GATE_TYPE_STRING) {", "  if (false) {"),
    ("counter-plus-two", "SingleParse", "instance.gateCount + 1u", "instance.gateCount + 2u"),
    ("word28-not-written", "SingleParse", "  gate.word28 = kWord28;\n", ""),
    ("width-guard-dropped", "DecodeGateAddress",
     "if (width < 0 || width > ZEL_GAS_LENGTH_MAX ||", "if ("),
    ("target-16-accepted", "DecodeGateAddress",
     "address.target.value > ZEL_MAX_TARGET_NUMBER", "address.target.value > ZEL_MAX_TARGET_NUMBER + 1"),
    ("target-stored-late", "SingleParse",
     "  gate.targetNumber = target;\n", ""),
    ("length-81-accepted", "DecodeGateAddress",
     "address.stringLength.value > ZEL_MAX_STRING_LENGTH", "address.stringLength.value > ZEL_MAX_STRING_LENGTH + 1"),
    ("length-columns-shifted", "DecodeGateAddress",
     "ReadAddressField(text, width + 2, 2)", "ReadAddressField(text, width + 3, 1)"),
    ("length-stored-late", "SingleParse", "  gate.sizeWord = stringLength;\n", ""),
    ("length-signed", "DecodeGateAddress",
     "address.stringLength.value > ZEL_MAX_STRING_LENGTH", "static_cast<int32_t>(address.stringLength.value) > static_cast<int32_t>(ZEL_MAX_STRING_LENGTH)"),
    ("multiple-for-4-only", "DecodeGateAddress",
     "address.stringLength.value % address.elementSize.value != 0", "address.elementSize.value == 4 && address.stringLength.value % 4 != 0"),
    ("multiple-not-checked", "DecodeGateAddress",
     "address.stringLength.value % address.elementSize.value != 0", "false"),
    ("run-on-stopped", "ReadAddressField",
     "field.read = ReadUnsignedAfterSpace(cursor, digits, field.value);", "field.read = ReadUnsignedAfterSpace(cursor, digits, field.value) && cursor <= text + column + digits;"),
    ("count-is-length", "SingleParse",
     "const uint32_t count = stringLength / elementSize;", "const uint32_t count = stringLength;"),
    ("count-halved", "SingleParse", "stringLength / elementSize;", "stringLength / 2;"),
    ("part-keeps-blanks", "DecodeGateAddress",
     "address.partEnd = AddressPartEnd(text, static_cast<std::size_t>(width));", "address.partEnd = static_cast<std::size_t>(width);"),
    ("parse-mask-dropped", "SingleParse",
     "& ORL_RESULT_MASK;\n  switch", "& 0xFFFFFFFFu;\n  switch"),
    ("not-installed-generic", "SingleParse",
     "    case ORL_RESULT_NOT_INSTALLED:\n      err(ZEL_CLASS_INFO, kNotInstalled, unsigned{target});\n      return ZEL_RESULT_FAILED;\n", ""),
    ("parse-error-quotes-string", "SingleParse",
     "err(ZEL_CLASS_INFO, kParseError, part, unsigned{target});", "err(ZEL_CLASS_INFO, kParseError, gate.addressString, unsigned{target});"),
    # SingleRead and SingleWrite.
    ("read-no-nul", "SingleRead", "  buffer[transfer.length] = '\\0';\n", ""),
    ("read-decodes-in-write-order", "SingleRead",
     "  if (result != ORL_RESULT_DONE) return Report(kReadTexts, transfer, result);\n  ToHostOrder(transfer.exchanges, buffer);", "  if (result != ORL_RESULT_DONE) return Report(kReadTexts, transfer, result);\n  ToTargetOrder(transfer.exchanges, buffer);"),
    ("write-buffer-not-restored", "SingleWrite",
     "      ORL_RESULT_MASK;\n  ToHostOrder(transfer.exchanges, buffer);\n", "      ORL_RESULT_MASK;\n"),
    ("failed-read-decoded", "SingleRead",
     "  if (result != ORL_RESULT_DONE) return Report(kReadTexts, transfer, result);\n  ToHostOrder(transfer.exchanges, buffer);", "  ToHostOrder(transfer.exchanges, buffer);\n  if (result != ORL_RESULT_DONE) return Report(kReadTexts, transfer, result);"),
    ("length-80-refused", "PrepareTransfer",
     "length > ZEL_MAX_STRING_LENGTH", "length >= ZEL_MAX_STRING_LENGTH"),
    ("target-18-accepted", "PrepareTransfer",
     "access.targetNumber >= ZEL_SWAP_ENTRIES", "access.targetNumber > ZEL_SWAP_ENTRIES"),
    ("long-address-accepted", "PrepareTransfer",
     "addressLength >= kAddressBufferSize ||", "addressLength > kAddressBufferSize ||"),
    ("recovery-is-comm", "Report",
     "err(ZEL_CLASS_INFO, texts.recoveryError, unsigned{transfer.target});", "err(ZEL_CLASS_INFO, texts.communicationError, unsigned{transfer.target});"),
    ("transfer-mask-dropped", "SingleRead",
     "transfer.count, buffer, ORL_MODE_DEFAULT) &\n      ORL_RESULT_MASK;", "transfer.count, buffer, ORL_MODE_DEFAULT) &\n      0xFFFFFFFFu;"),
    ("write-count-is-length", "SingleWrite",
     "transfer.addressPart, transfer.count, buffer) &", "transfer.addressPart, transfer.length, buffer) &"),
    ("read-last-argument", "SingleRead",
     "transfer.count, buffer, ORL_MODE_DEFAULT)", "transfer.count, buffer, 1u)"),
    ("swap-table-by-byte", "PrepareTransfer",
     "instance.swapTable[access.targetNumber]", "instance.swapTable[access.targetNumber & 0xF]"),
    # Constants of the driver's headers and of the host interface.
    ("name-buffer-17", "kIntFileNameSize", "kIntFileNameSize = 16;", "kIntFileNameSize = 17;"),
    ("reader-chunk-512", "TextReader",
     "unsigned char chunk[4096];", "unsigned char chunk[512];", "the chunk size is invisible from outside: pieces, CR LF and 0x1A read alike across chunks"),
    ("address-buffer-255", "kAddressBufferSize",
     "kAddressBufferSize = 256;", "kAddressBufferSize = 255;"),
    ("no-width-is-negative", "kNoWidth",
     "constexpr int kNoWidth = 0;", "constexpr int kNoWidth = -1;", "every width of 0 or less means no limit"),
    ("element-size-8", "ZelIsElementSize",
     "size == 1 || size == 2 || size == 4;", "size == 1 || size == 2 || size == 4 || size == 8;"),
    ("size-word-halves", "ZelMakeSizeWord",
     "return (elementSize << 16) | (stringLength & 0xFFFFu);", "return (elementSize << 16) | stringLength;", "SingleParse stores lengths of at most 80, which never reach the high half"),
]


# Where scopes are looked for: the driver's sources and the host interface's helpers.
def searched_files():
    files = sorted(p for p in (ROOT / "src").rglob("*") if p.suffix in (".cpp", ".h"))
    return files + [ROOT / "include" / "zelstr" / "host_interface.h"]


def locate(scope, old):
    """(file, start, end) of the definition called scope (of its overloads, the one) that holds
    old, and why not when there is none, or old does not occur exactly once in them."""
    places = []
    for path in searched_files():
        text = path.read_text()
        places += [(path, start, end, text[start:end].count(old))
                   for _, start, end in scopes(text, scope)]
    if not places:
        return None, f"no definition of {scope}"
    count = sum(place[3] for place in places)
    if count != 1:
        return None, f"its text occurs {count} times in {scope}"
    return next(place[:3] for place in places if place[3] == 1), ""


def run(command, **kwargs):
    return subprocess.run(command, cwd=ROOT, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, **kwargs)


def build(build_dir):
    return run(["cmake", "--build", str(build_dir)]).returncode == 0


def suite_passes(build_dir):
    # The embedded build configures afresh from the source and tests no behaviour of ours; the
    # live Modbus tests and the tool's memory test take seconds each and see the driver only
    # through what the rest of the suite pins.
    result = run(["ctest", "--test-dir", str(build_dir), "-j2", "--timeout", "120",
                  "--stop-on-failure", "-E",
                  "zelstr_embedded_build|zelstr_modbus|zelhost_streaming_memory"])
    return result.returncode == 0


def stop_on_term(signum, frame):
    """A termination request unwinds like Ctrl-C, so that the mutated file is restored."""
    raise KeyboardInterrupt


def main():
    signal.signal(signal.SIGTERM, stop_on_term)
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build-dir", default=str(ROOT / "build" / "mutate"))
    parser.add_argument("--only", nargs="*", help="run only these mutation ids")
    parser.add_argument("--list", action="store_true", help="list the mutations and stop")
    args = parser.parse_args()

    chosen = [m for m in MUTATIONS if not args.only or m[0] in args.only]
    if args.list:
        for m in chosen:
            print(f"{m[0]:34} {m[1]}" + (f"  (equivalent: {m[4]})" if len(m) > 4 else ""))
        return 0
    missing = set(args.only or []) - {m[0] for m in MUTATIONS}
    if missing:
        print(f"mutate: no mutation named {', '.join(sorted(missing))}", file=sys.stderr)
        return 2
    where = {}
    for m in MUTATIONS:
        place, why = locate(m[1], m[2])
        if place is None:
            print(f"mutate: {m[0]}: {why}", file=sys.stderr)
            return 2
        where[m[0]] = place
    covered = {str(place[0].relative_to(ROOT)) for place in where.values()}
    # Every file of the driver that holds code or constants; headers that only declare
    # functions have nothing to mutate.
    sources = {str(p.relative_to(ROOT)) for p in (ROOT / "src").rglob("*")
               if p.suffix == ".cpp" or (p.suffix == ".h" and "constexpr" in p.read_text())}
    uncovered = sorted(sources - covered)

    build_dir = pathlib.Path(args.build_dir)
    if not (build_dir / "CMakeCache.txt").exists():
        configured = run(["cmake", "--preset", "default", "-B", str(build_dir)])
        if configured.returncode != 0:
            print(configured.stdout, file=sys.stderr)
            return 2
    if not build(build_dir) or not suite_passes(build_dir):
        print("mutate: the unmutated suite does not build and pass", file=sys.stderr)
        return 2

    started = time.time()
    outcome = {}
    for m in chosen:
        ident, scope, old, new = m[:4]
        path, start, end = where[ident]
        name = f"{scope} ({path.relative_to(ROOT)})"
        original = path.read_text()
        try:
            path.write_text(original[:start] + original[start:end].replace(old, new) +
                            original[end:])
            if not build(build_dir):
                outcome[ident] = "stillborn"
            else:
                outcome[ident] = "killed" if not suite_passes(build_dir) else "SURVIVED"
        finally:
            path.write_text(original)
        mark = f" (equivalent: {m[4]})" if len(m) > 4 and outcome[ident] == "SURVIVED" else ""
        print(f"{outcome[ident]:10} {ident:34} {name}{mark}", flush=True)
    build(build_dir)  # leave the build matching the sources

    equivalent = {m[0] for m in chosen if len(m) > 4}
    survivors = [i for i, o in outcome.items() if o == "SURVIVED" and i not in equivalent]
    killed = sum(1 for o in outcome.values() if o == "killed")
    stillborn = sum(1 for o in outcome.values() if o == "stillborn")
    # An equivalent mutation that survives is left out of the score; one that is killed or does
    # not build counts as such.
    spared = sum(1 for i, o in outcome.items() if o == "SURVIVED" and i in equivalent)
    scored = killed + len(survivors)
    print(f"\n{len(outcome)} mutations in {len({where[m[0]][0] for m in chosen})} files, {time.time() - started:.0f} s: "
          f"{killed} killed, {len(survivors)} survived, {stillborn} did not build, "
          f"{spared} marked equivalent; "
          f"score {killed}/{scored}")
    if uncovered and not args.only:
        print(f"files without a mutation: {', '.join(uncovered)}")
    for ident in survivors:
        print(f"survivor: {ident}")
    for ident, result in outcome.items():
        if result == "stillborn":
            print(f"did not build (mend the list): {ident}")
    return 1 if survivors or stillborn or (uncovered and not args.only) else 0


if __name__ == "__main__":
    sys.exit(main())
