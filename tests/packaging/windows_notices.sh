#!/usr/bin/env bash
# The third-party notices shipped with the Windows program match what it
# links of the compiler's run time, as the Debian copyright files of the
# toolchain packages state it. From the program's link map: every run-time
# library it took members from belongs to a package the notices name;
# winpthreads brings the expat licence, gdtoa and the printf formatter
# Lucent's, the rest of MinGW-w64's library the ZPL 2.1; libgcc and libstdc++
# are under the GCC Runtime Library Exception, as their copyright file says.
# And every licence the notices quote for a package is, word for word, the
# text that package's copyright file gives under that name.
# Usage: windows_notices.sh LINK_MAP NOTICES
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
need dpkg awk

map=$1
notices=$2
[ -f "$map" ] || fail "no link map $map"
[ -f "$notices" ] || fail "no notices $notices"
make_temp

# words: the text on stdin as one line of words, for comparisons that do not
# care how it was wrapped or indented.
words() { tr -s ' \t\r\n' ' ' | sed 's/^ //; s/ $//'; }

# debian_licence PACKAGE NAME: the text PACKAGE's copyright file gives for
# licence NAME (the first "License: NAME" with a body), unindented.
debian_licence() {
    awk -v name="License: $2" '
        found && /^ \.$/ { print ""; next }
        found && /^ / { print substr($0, 2); lines++; next }
        found && lines { exit }
        { found = $0 == name }
    ' "/usr/share/doc/$1/copyright"
}

# section PACKAGE NAME: the notices' section headed "Debian package: PACKAGE;
# licence: NAME", up to the next rule of dashes.
section() {
    awk -v head="Debian package: $1; licence: $2" '
        $0 == head { found = 1; rules = 0; next }
        found && /^-+$/ { if (++rules > 1) exit; next }
        found { print }
    ' <(tr -d '\r' <"$notices")
}

# Members the program took from archives outside the build, import stubs
# (libNAMEs00123.o, libNAMEh.o, libNAMEt.o, libmsvcrt_defs00123.o) left out.
grep -oE '^/[^ ()]+\.a\([^)]+\)' "$map" | sort -u \
    | grep -vE '\((lib[a-z0-9_]+(s[0-9]{5}|h|t)|lib[a-z0-9]+_def[sht][0-9]*)\.o\)$' >"$TEMP_DIR/members" || true
[ -s "$TEMP_DIR/members" ] || fail "the link map names no run-time library member: not a map of a static link"

declare -A needed      # "PACKAGE;LICENCE" -> why
declare -A gcc_package # packages of GCC's own run time
declare -A package_of  # archive -> package
while IFS='(' read -r archive member; do
    member=${member%)}
    real=$(realpath "$archive")
    if [ -z "${package_of[$real]:-}" ]; then
        package_of[$real]=$(dpkg -S "$real" 2>/dev/null | cut -d: -f1) || true
        [ -n "${package_of[$real]}" ] || fail "no Debian package holds $real"
    fi
    package=${package_of[$real]}
    case $(basename "$real") in
        libgcc.a | libgcc_eh.a | libstdc++.a) gcc_package[$package]=$(basename "$real") ;;
        libpthread.a | libwinpthread.a)
            needed["$package;expat"]="winpthreads ($member)"
            needed["$package;BSD-3-clause-Lockless"]="winpthreads' pthread.h" ;;
        libmingw32.a | libmingwex.a | libmsvcrt.a)
            # gdtoa's files and the printf formatter
            lucent='-(gdtoa|gethex|gmisc|dmisc|hd_init|hexnan|misc|smisc|strtodg?|strtopx|sum|ulp|g_[a-z]*fmt|mingw_pformatw?)\.o$'
            if [[ $member =~ $lucent ]]; then
                needed["$package;Lucent"]="$member"
            else
                needed["$package;ZPL-2.1"]="$member"
            fi ;;
        *) fail "the program links $real ($member), which the notices do not account for" ;;
    esac
done <"$TEMP_DIR/members"

for pair in "${!needed[@]}"; do
    grep -qxF "Debian package: ${pair%%;*}; licence: ${pair#*;}" <(tr -d '\r' <"$notices") \
        || fail "the notices lack ${pair#*;} of ${pair%%;*}, which ${needed[$pair]} needs"
done

# Every quoted licence is its package's own text.
checked=0
while read -r pair; do
    package=${pair%%;*} licence=${pair#*; licence: }
    expected=$(debian_licence "$package" "$licence" | words)
    [ -n "$expected" ] || fail "the copyright file of $package has no licence $licence"
    [[ "$(section "$package" "$licence" | words)" == *"$expected"* ]] \
        || fail "the notices' $licence for $package is not the text of its copyright file"
    checked=$((checked + 1))
done < <(tr -d '\r' <"$notices" | sed -n 's/^Debian package: //p')

for package in "${!gcc_package[@]}"; do
    named=$(tr -d '\r' <"$notices" | sed -n 's/^Debian packages: //p' | tr -d ',')
    [[ " $named " == *" $package "* ]] \
        || fail "the notices do not name $package, whose ${gcc_package[$package]} the program links"
    copyright=/usr/share/doc/$package/copyright
    grep -qF 'GCC RUNTIME LIBRARY EXCEPTION' "$copyright" && grep -qE '^ - (libgcc|libstdc\+\+-v3)\b' "$copyright" \
        || fail "$copyright does not put libgcc and libstdc++ under the GCC Runtime Library Exception"
done
grep -qF 'GCC Runtime Library Exception' "$notices" || fail "the notices do not name the GCC Runtime Library Exception"

echo "notices: $checked licence texts as Debian gives them; linked: $(cut -d'(' -f1 "$TEMP_DIR/members" \
    | xargs -n1 basename | sort -u | tr '\n' ' ')"
