#!/usr/bin/env bash
# Checks a built ZELSTR.dll as the host and an integrator will meet it:
#   a PE32 image for i386; exports exactly the names of its module-definition file;
#   imports err, OrlParseBlock, OrlReadBlock and OrlWriteBlock from ORLKIT.dll;
#   imports from ORLKIT.dll, KERNEL32.dll and msvcrt.dll only (no C++ runtime);
#   ZelMain returns with ret $0x4; a version resource with the release's FileVersion and
#   ProductVersion, FileDescription, ProductName, OriginalFilename ZELSTR.dll and
#   LegalCopyright; with --release also at most 64 KiB (a stripped release build).
# Usage: check-pe.sh OBJDUMP DLL DEF VERSION [--release]
set -uo pipefail
objdump=$1 dll=$2 def=$3 version=$4 release=${5:-}
max_size=65536
failures=0
fail() { echo "check-pe: FAIL: $*"; failures=$((failures + 1)); }
pass() { echo "check-pe: ok: $*"; }

headers=$("$objdump" -p "$dll") || { fail "objdump cannot read $dll"; exit 1; }

if grep -q 'file format pei-i386' <<<"$headers" && grep -q 'Magic.*010b' <<<"$headers" &&
   "$objdump" -f "$dll" | grep -q 'architecture: i386'; then
  pass "PE32 image for i386"
else
  fail "not a PE32 i386 image"
fi

want_exports=$(awk 'toupper($1) == "EXPORTS" { on = 1; next } on && NF && $1 !~ /^;/ { print $1 }' "$def" | sort)
have_exports=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$headers" |
               sed -n 's/^\s*\[ *[0-9]*\] \(.*\)$/\1/p' | sort)
if [ "$have_exports" = "$want_exports" ]; then
  pass "exports exactly: $(echo $have_exports)"
else
  fail "exports '$(echo $have_exports)', module-definition file says '$(echo $want_exports)'"
fi

imports_of() {
  sed -n "/DLL Name: $1\$/,/^\$/p" <<<"$headers" | awk 'NR > 2 && NF >= 3 { print $3 }' | sort
}
have_orlkit=$(imports_of ORLKIT.dll)
want_orlkit=$(printf '%s\n' OrlParseBlock OrlReadBlock OrlWriteBlock err | sort)
if [ "$have_orlkit" = "$want_orlkit" ]; then
  pass "imports from ORLKIT.dll: $(echo $have_orlkit)"
else
  fail "imports from ORLKIT.dll are '$(echo $have_orlkit)'"
fi

dlls=$(sed -n 's/^\s*DLL Name: //p' <<<"$headers" | sort | tr '\n' ' ')
if [ "$dlls" = "KERNEL32.dll ORLKIT.dll msvcrt.dll " ]; then
  pass "imports from ORLKIT.dll, KERNEL32.dll and msvcrt.dll only"
else
  fail "imports from $dlls(expected KERNEL32.dll ORLKIT.dll msvcrt.dll only)"
fi

size=$(stat -c %s "$dll")
if [ "$release" != --release ]; then
  echo "check-pe: size not checked: $size bytes, not a release build"
elif [ "$size" -le "$max_size" ]; then
  pass "$size bytes (at most $max_size)"
else
  fail "$size bytes, more than $max_size"
fi

# The version resource's strings are UTF-16: each key is followed by its value.
resource=$(strings -e l "$dll")
value_of() { awk -v key="$1" 'found { print; exit } $0 == key { found = 1 }' <<<"$resource"; }
for pair in "FileVersion=$version" "ProductVersion=$version" "OriginalFilename=ZELSTR.dll" \
            "FileDescription=" "ProductName=" "LegalCopyright="; do
  key=${pair%%=*} want=${pair#*=}
  have=$(value_of "$key")
  if [ -n "$have" ] && { [ -z "$want" ] || [ "$have" = "$want" ]; }; then
    pass "version resource: $key '$have'"
  else
    fail "version resource: $key is '$have'${want:+, expected '$want'}"
  fi
done

# ZelMain found through the export table, so that a stripped DLL is checked alike: every
# return up to its first one must pop the one argument.
image_base=$(awk '$1 == "ImageBase" { print $2; exit }' <<<"$headers")
export_rva=$(sed -n '/^Export Address Table/,/^$/p' <<<"$headers" |
             awk '/Export RVA/ { print $(NF-2); exit }')
body=""
if [ -n "$image_base" ] && [ -n "$export_rva" ]; then
  start=$(printf '0x%x' $((0x$image_base + 0x$export_rva)))
  body=$("$objdump" -d --start-address="$start" --stop-address=$((start + 256)) "$dll" |
         awk '/^ *[0-9a-f]+:/ { print } /[ \t]ret/ { exit }')
fi
last=$(tail -n 1 <<<"$body")
if [ -n "$body" ] && grep -q 'ret\s*\$0x4' <<<"$last"; then
  pass "ZelMain ends with ret \$0x4 (stdcall, one argument)"
else
  fail "ZelMain does not return with ret \$0x4: '$last'"
fi

[ "$failures" = 0 ] || exit 1
