#!/usr/bin/env python3
"""Checks that the tests pin the driver's behaviour: applies small mutations to the driver's
sources one at a time (each an exact text replacement that must match once), rebuilds, runs
the suite and reports the mutations that no test noticed (the survivors).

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

ROOT = pathlib.Path(__file__).resolve().parent.parent

# (id, file, old text, new text[, reason why it is equivalent])
MUTATIONS = [
    # Decimal reading of the INT file and the address columns.
    ("overflow-one-late", "src/common/formatted_input.cpp",
     "if (next > UINT32_MAX)", "if (next > UINT32_MAX + 1ull)"),
    ("minus-ignored", "src/common/formatted_input.cpp",
     "value = m.negative ? 0u - m.value : m.value;", "value = m.value;"),
    ("overflow-wraps", "src/common/formatted_input.cpp",
     "    value = UINT32_MAX;\n", "    value = m.value;\n"),
    ("sign-not-counted", "src/common/formatted_input.cpp",
     "    ++cursor;\n    if (left > 0) --left;\n  }\n  bool any", "    ++cursor;\n  }\n  bool any"),
    ("no-vertical-tab", "src/common/formatted_input.cpp", "c == '\\v' || ", ""),
    ("signed-overflow-ignored", "src/common/formatted_input.cpp",
     "m.overflow || m.value > kLargest ? INT32_MAX", "m.value > kLargest ? INT32_MAX"),
    ("signed-min-edge", "src/common/formatted_input.cpp",
     "m.value > kLargest + 1u", "m.value > kLargest",
     "-2147483648 reads as INT32_MIN either way: negated, or held to the lowest value"),
    # One INT-file line.
    ("width-max-excluded", "src/config/int_line.cpp",
     "width <= ZEL_GAS_LENGTH_MAX", "width < ZEL_GAS_LENGTH_MAX"),
    ("width-zero-excluded", "src/config/int_line.cpp", "width >= 0 &&", "width > 0 &&"),
    ("width-three-digits", "src/config/int_line.cpp",
     "constexpr int kWidthDigits = 2;", "constexpr int kWidthDigits = 3;"),
    ("width-key-prefix-only", "src/config/int_line.cpp",
     "std::strncmp(piece, kWidthKey, kWidthKeyLength)", "std::strncmp(piece, kWidthKey, kWidthKeyLength - 1)"),
    ("swap-target-17-excluded", "src/config/int_line.cpp",
     "line.target <= kMaxSwapTarget", "line.target < kMaxSwapTarget"),
    ("swap-code-3-excluded", "src/config/int_line.cpp",
     "line.code <= ZEL_SWAP_CODE_MAX", "line.code < ZEL_SWAP_CODE_MAX"),
    ("swap-without-equals", "src/config/int_line.cpp", "  if (*text != '=') return false;\n  ++text;\n",
     "  if (*text == '=') ++text;\n"),
    ("comment-not-ignored", "src/config/int_line.cpp",
     "piece[0] == '\\n' || piece[0] == '*'", "piece[0] == '\\n'"),
    ("empty-line-not-ignored", "src/config/int_line.cpp",
     "piece[0] == '\\n' || piece[0] == '*'", "piece[0] == '*'"),
    # Reading and applying the INT file.
    ("file-left-open", "src/config/int_file.cpp", "  std::fclose(file);\n", ""),
    ("name-cut-short", "src/config/int_file.cpp",
     "    if (out == end) return false;\n", "    if (out == end) break;\n"),
    ("one-digit-name-first", "src/config/int_file.cpp",
     "kNumberDigits[kIntFileNameCount] = {2, 1, 0};", "kNumberDigits[kIntFileNameCount] = {1, 2, 0};"),
    ("name-digits-reversed", "src/config/int_file.cpp",
     "while (count > 0) *out++ = digits[--count];",
     "for (int i = 0; i < count; ++i) *out++ = digits[i];"),
    ("name-padded-short", "src/config/int_file.cpp",
     "while (count < minDigits)", "while (count < minDigits - 1)"),
    ("stores-half-bad-entry", "src/config/int_file.cpp",
     "judged.targetInRange && judged.codeInRange", "judged.targetInRange"),
    ("target-message-class", "src/config/int_file.cpp",
     "err(ZEL_CLASS_FAULT, kIllegalSwapTarget", "err(ZEL_CLASS_INFO, kIllegalSwapTarget"),
    ("no-file-message-class", "src/config/int_file.cpp",
     "err(ZEL_CLASS_INFO, kNoInitFile)", "err(ZEL_CLASS_FAULT, kNoInitFile)"),
    ("width-default-after-open", "src/config/int_file.cpp",
     "  instance.gasLength = ZEL_GAS_LENGTH_DEFAULT;\n\n  char name", "\n  char name"),
    ("line-counter-late", "src/config/int_file.cpp",
     "    ++line;\n    ApplyPiece(instance, piece, line, name);",
     "    ApplyPiece(instance, piece, line, name);\n    ++line;"),
    ("illegal-line-quotes-nothing", "src/config/int_file.cpp",
     "kIllegalLine, unsigned{line}, name)", "kIllegalLine, unsigned{line}, name + 1)"),
    # Text-mode reading.
    ("eof-mark-ends-chunk-only", "src/config/text_reader.cpp",
     "    reader.ended = true;\n    reader.next = reader.filled;", "    reader.next = reader.filled;"),
    ("cr-lf-not-joined-across-chunks", "src/config/text_reader.cpp",
     "if (c == '\\r' && PeekRaw(reader) == '\\n')",
     "if (c == '\\r' && reader.next < reader.filled && reader.chunk[reader.next] == '\\n')"),
    ("cr-lf-not-joined", "src/config/text_reader.cpp",
     "if (c == '\\r' && PeekRaw(reader) == '\\n')", "if (false)"),
    ("pieces-of-254", "src/config/text_reader.cpp",
     "while (length < kPieceSize - 1)", "while (length < kPieceSize - 2)"),
    ("lines-run-on", "src/config/text_reader.cpp", "    if (c == '\\n') break;\n", ""),
    ("read-error-retried", "src/config/text_reader.cpp",
     "    reader.ended = true;  // end of file", "    reader.ended = false;  // end of file",
     "at the end of the file a second fread gives 0 bytes again; only a read error that heals "
     "when retried would tell, and no test can make one"),
    # ColdStart.
    ("own-number-1-passes", "src/config/cold_start.cpp",
     "constexpr int32_t kLowestOwnNumber = 2;", "constexpr int32_t kLowestOwnNumber = 1;"),
    ("gate-counter-kept", "src/config/cold_start.cpp", "  request->instance->gateCount = 0;\n", ""),
    ("no-build-stamp", "src/config/cold_start.cpp", "  err(ZEL_CLASS_INFO, kBuildStamp);\n", ""),
    ("not-last-class", "src/config/cold_start.cpp",
     "err(ZEL_CLASS_FAULT, kNotLast)", "err(ZEL_CLASS_INFO, kNotLast)"),
    # Dispatch and the entry's own handlers.
    ("slot-17-read", "src/entry/dispatch.cpp",
     "if (code >= ZEL_HANDLER_SLOTS)", "if (code > ZEL_HANDLER_SLOTS)"),
    ("empty-slot-answers-1", "src/entry/dispatch.cpp",
     "if (handler == nullptr) return ZEL_RESULT_NO_HANDLER;", "if (handler == nullptr) return ZEL_RESULT_FAILED;"),
    ("slot-11-empty", "src/entry/dispatch.cpp",
     "    DoNothing,         // ZEL_CODE_NOTHING_11", "    nullptr,           // ZEL_CODE_NOTHING_11"),
    ("slot-8-does-nothing", "src/entry/dispatch.cpp",
     "    nullptr,           // ZEL_CODE_EMPTY_8", "    DoNothing,         // ZEL_CODE_EMPTY_8"),
    ("nothing-fails", "src/entry/basic_handlers.cpp",
     "int32_t DoNothing(const DriverRequest*) { return ZEL_RESULT_DONE; }",
     "int32_t DoNothing(const DriverRequest*) { return ZEL_RESULT_FAILED; }"),
    ("block-read-says-parse", "src/entry/basic_handlers.cpp",
     "err(ZEL_CLASS_INFO, kBlockReadRefused);", "err(ZEL_CLASS_INFO, kBlockParseRefused);"),
    ("refusal-succeeds", "src/entry/basic_handlers.cpp",
     "  err(ZEL_CLASS_INFO, kBlockWriteRefused);\n  return ZEL_RESULT_FAILED;",
     "  err(ZEL_CLASS_INFO, kBlockWriteRefused);\n  return ZEL_RESULT_DONE;"),
    ("info-word0", "src/entry/driver_info.cpp", "kInfoWord0 = 70;", "kInfoWord0 = 71;"),
    ("info-word16", "src/entry/driver_info.cpp", "kInfoWord16 = 1;", "kInfoWord16 = 0;"),
    ("info-half20-kept", "src/entry/driver_info.cpp", "  info->half20 = kInfoHalf20;\n", ""),
    ("info-word28-kept", "src/entry/driver_info.cpp", "  info->word28 = kInfoWord28;\n", ""),
    ("info-no-message", "src/entry/driver_info.cpp", "  err(ZEL_CLASS_INFO, kInfoDone);\n", ""),
    ("banner-corner", "src/entry/driver_info.cpp",
     "kCornerLowerLeft = '\\xC8';", "kCornerLowerLeft = '\\xC9';"),
    ("banner-text", "src/entry/driver_info.cpp", "(32-bit driver) ", "(32 bit driver) "),
    ("name-block-description", "src/entry/driver_info.cpp", "supports block write", "supports block wrote"),
    # Address strings.
    ("trailing-blanks-kept", "src/gates/address.h",
     "while (end > 0 && text[end - 1] == ' ')", "while (false && text[end - 1] == ' ')"),
    ("tabs-trimmed", "src/gates/address.h",
     "text[end - 1] == ' '", "(text[end - 1] == ' ' || text[end - 1] == '\\t')"),
    ("cut-keeps-blanks", "src/gates/address.cpp",
     "const std::size_t end = AddressPartEnd(source, cut);", "const std::size_t end = cut;"),
    ("short-string-trimmed", "src/gates/address.cpp", "if (taken < cut) {", "if (taken < cut && false) {"),
    ("copy-cut-at-254", "src/gates/address.cpp",
     "constexpr std::size_t kMaxCopy = kAddressBufferSize - 1;",
     "constexpr std::size_t kMaxCopy = kAddressBufferSize - 2;"),
    # Exchanges.
    ("swap-bytes-stops-late", "src/gates/byte_order.cpp",
     "const bool nul = buffer[unit] == '\\0' || buffer[unit + 1] == '\\0';",
     "const bool nul = buffer[unit] == '\\0';"),
    ("swap-words-stops-late", "src/gates/byte_order.cpp",
     "std::memchr(buffer + group, '\\0', 4)", "std::memchr(buffer + group, '\\0', 3)"),
    ("swap-words-shift", "src/gates/byte_order.cpp",
     "((block & kEvenHalves) << 16)", "((block & kEvenHalves) << 8)"),
    ("swap-bytes-mask", "src/gates/byte_order.cpp",
     "kEvenBytes = 0x00FF00FF00FF00FFu;", "kEvenBytes = 0x00FF00FF00FF0FFFu;"),
    ("nul-never-seen", "src/gates/byte_order.cpp",
     "if (nul == nullptr) return kSwapLimit;", "return kSwapLimit;"),
    ("nul-block-late", "src/gates/byte_order.cpp",
     "/ kBlock * kBlock;", "/ kBlock * kBlock + kBlock;"),
    ("nul-block-early", "src/gates/byte_order.cpp",
     "/ kBlock * kBlock;", "/ kBlock * 0;",
     "every block from the start is then finished unit by unit or group by group, which is "
     "exact: only slower"),
    ("one-pass-bytes-only", "src/gates/byte_order.cpp",
     "return ExchangeHalves(ExchangeBytes(block));", "return ExchangeBytes(block);"),
    ("one-pass-finish-order", "src/gates/byte_order.cpp",
     "FinishWords,\n        FinishBytes);", "FinishBytes,\n        FinishWords);"),
    ("unit-exchange-kept", "src/gates/byte_order.cpp", "  unit[0] = unit[1];\n  unit[1] = first;\n",
     "  unit[1] = first;\n"),
    ("swap-limit-64", "src/gates/byte_order.cpp",
     "constexpr std::size_t kSwapLimit = ZEL_MAX_STRING_LENGTH;",
     "constexpr std::size_t kSwapLimit = ZEL_MAX_STRING_LENGTH - 16;"),
    ("bytes-only-for-2", "src/gates/byte_order.h", "elementSize >= 2 &&", "elementSize == 2 &&"),
    ("words-for-2", "src/gates/byte_order.h", "elementSize == 4 && (swapCode", "elementSize >= 2 && (swapCode"),
    # SingleParse.
    ("not-string-numbered", "src/gates/single_parse.cpp",
     "  if (gate.gateType != ZEL_GATE_TYPE_STRING) {", "  if (false) {"),
    ("counter-plus-two", "src/gates/single_parse.cpp",
     "instance.gateCount + 1u", "instance.gateCount + 2u"),
    ("word28-not-written", "src/gates/single_parse.cpp", "  gate.word28 = kWord28;\n", ""),
    ("width-guard-dropped", "src/gates/single_parse.cpp",
     "if (gasLength < 0 || gasLength > ZEL_GAS_LENGTH_MAX ||", "if ("),
    ("target-16-accepted", "src/gates/single_parse.cpp",
     "target > ZEL_MAX_TARGET_NUMBER", "target > ZEL_MAX_TARGET_NUMBER + 1"),
    ("target-stored-late", "src/gates/single_parse.cpp",
     "  gate.targetNumber = target;\n\n  uint32_t stringLength", "\n  uint32_t stringLength"),
    ("length-81-accepted", "src/gates/single_parse.cpp",
     "stringLength > ZEL_MAX_STRING_LENGTH", "stringLength > ZEL_MAX_STRING_LENGTH + 1"),
    ("length-columns-shifted", "src/gates/single_parse.cpp",
     "ReadField(work, gasLength + 2, kTwoDigits", "ReadField(work, gasLength + 3, kOneDigit"),
    ("length-stored-late", "src/gates/single_parse.cpp",
     "  gate.sizeWord = stringLength;\n", ""),
    ("multiple-not-checked", "src/gates/single_parse.cpp",
     "  if (stringLength % elementSize != 0) return Refuse(kNotMultiple, work);\n", ""),
    ("count-is-length", "src/gates/single_parse.cpp",
     "const uint32_t count = stringLength / elementSize;",
     "const uint32_t count = stringLength;"),
    ("count-halved", "src/gates/single_parse.cpp",
     "stringLength / elementSize;", "stringLength / 2;"),
    ("part-keeps-blanks", "src/gates/single_parse.cpp",
     "part[AddressPartEnd(part, static_cast<std::size_t>(gasLength))] = '\\0';",
     "part[gasLength] = '\\0';"),
    ("parse-mask-dropped", "src/gates/single_parse.cpp", "& ORL_RESULT_MASK;\n  switch",
     "& 0xFFFFFFFFu;\n  switch"),
    ("not-installed-generic", "src/gates/single_parse.cpp",
     "    case ORL_RESULT_NOT_INSTALLED:\n      err(ZEL_CLASS_INFO, kNotInstalled, unsigned{target});\n      return ZEL_RESULT_FAILED;\n", ""),
    ("parse-error-quotes-string", "src/gates/single_parse.cpp",
     "err(ZEL_CLASS_INFO, kParseError, part, unsigned{target});",
     "err(ZEL_CLASS_INFO, kParseError, gate.addressString, unsigned{target});"),
    # SingleRead and SingleWrite.
    ("read-no-nul", "src/gates/block_transfer.cpp", "  buffer[transfer.length] = '\\0';\n", ""),
    ("read-decodes-in-write-order", "src/gates/block_transfer.cpp",
     "  if (result != ORL_RESULT_DONE) return Report(kReadTexts, transfer, result);\n  ToHostOrder(transfer.exchanges, buffer);",
     "  if (result != ORL_RESULT_DONE) return Report(kReadTexts, transfer, result);\n  ToTargetOrder(transfer.exchanges, buffer);"),
    ("write-buffer-not-restored", "src/gates/block_transfer.cpp",
     "      ORL_RESULT_MASK;\n  ToHostOrder(transfer.exchanges, buffer);\n", "      ORL_RESULT_MASK;\n"),
    ("failed-read-decoded", "src/gates/block_transfer.cpp",
     "  if (result != ORL_RESULT_DONE) return Report(kReadTexts, transfer, result);\n  ToHostOrder(transfer.exchanges, buffer);",
     "  ToHostOrder(transfer.exchanges, buffer);\n  if (result != ORL_RESULT_DONE) return Report(kReadTexts, transfer, result);"),
    ("length-80-refused", "src/gates/block_transfer.cpp",
     "length > ZEL_MAX_STRING_LENGTH", "length >= ZEL_MAX_STRING_LENGTH"),
    ("target-18-accepted", "src/gates/block_transfer.cpp",
     "access.targetNumber >= ZEL_SWAP_ENTRIES", "access.targetNumber > ZEL_SWAP_ENTRIES"),
    ("long-address-accepted", "src/gates/block_transfer.cpp",
     "addressLength >= kAddressBufferSize ||", "addressLength > kAddressBufferSize ||"),
    ("recovery-is-comm", "src/gates/block_transfer.cpp",
     "err(ZEL_CLASS_INFO, texts.recoveryError, unsigned{transfer.target});",
     "err(ZEL_CLASS_INFO, texts.communicationError, unsigned{transfer.target});"),
    ("transfer-mask-dropped", "src/gates/block_transfer.cpp",
     "transfer.count, buffer, ORL_MODE_DEFAULT) &\n      ORL_RESULT_MASK;",
     "transfer.count, buffer, ORL_MODE_DEFAULT) &\n      0xFFFFFFFFu;"),
    ("write-count-is-length", "src/gates/block_transfer.cpp",
     "transfer.addressPart, transfer.count, buffer) &", "transfer.addressPart, transfer.length, buffer) &"),
    ("read-last-argument", "src/gates/block_transfer.cpp",
     "transfer.count, buffer, ORL_MODE_DEFAULT)", "transfer.count, buffer, 1u)"),
    ("swap-table-by-byte", "src/gates/block_transfer.cpp",
     "instance.swapTable[access.targetNumber]", "instance.swapTable[access.targetNumber & 0xF]"),
    # Constants of the driver's headers and of the host interface.
    ("name-buffer-17", "src/config/int_file.h",
     "kIntFileNameSize = 16;", "kIntFileNameSize = 17;"),
    ("reader-chunk-512", "src/config/text_reader.h",
     "unsigned char chunk[4096];", "unsigned char chunk[512];",
     "the chunk size is invisible from outside: pieces, CR LF and 0x1A read alike across chunks"),
    ("address-buffer-255", "src/gates/address.h",
     "kAddressBufferSize = 256;", "kAddressBufferSize = 255;"),
    ("no-width-is-negative", "src/common/formatted_input.h",
     "constexpr int kNoWidth = 0;", "constexpr int kNoWidth = -1;",
     "every width of 0 or less means no limit"),
    ("element-size-8", "include/zelstr/host_interface.h",
     "size == 1 || size == 2 || size == 4;", "size == 1 || size == 2 || size == 4 || size == 8;"),
    ("size-word-halves", "include/zelstr/host_interface.h",
     "return (elementSize << 16) | (stringLength & 0xFFFFu);", "return (elementSize << 16) | stringLength;",
     "SingleParse stores lengths of at most 80, which never reach the high half"),
]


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
    covered = {m[1] for m in MUTATIONS}
    # Every file of the driver that holds code or constants; headers that only declare
    # functions have nothing to mutate.
    sources = {str(p.relative_to(ROOT)) for p in (ROOT / "src").rglob("*")
               if p.suffix == ".cpp" or (p.suffix == ".h" and "constexpr" in p.read_text())}
    uncovered = sorted(sources - covered)
    for m in chosen:
        text = (ROOT / m[1]).read_text()
        if text.count(m[2]) != 1:
            print(f"mutate: {m[0]}: its text occurs {text.count(m[2])} times in {m[1]}",
                  file=sys.stderr)
            return 2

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
        ident, name, old, new = m[:4]
        path = ROOT / name
        original = path.read_text()
        try:
            path.write_text(original.replace(old, new))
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
    print(f"\n{len(outcome)} mutations in {len({m[1] for m in chosen})} files, {time.time() - started:.0f} s: "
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
