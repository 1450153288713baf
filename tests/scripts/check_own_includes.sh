#!/usr/bin/env bash
# scripts/check-own-includes on a project of two files, kept in a folder whose name has spaces, a
# comma and a letter beyond ASCII, as is one of its headers with "#" and "$" besides, found
# through an include folder named relative to the build folder: a second run checks nothing
# (every name its lists give is read whole, from where the compiler ran); each change an install makes
# without a newer date, and each list or dependency file cut short, has the files it touches
# checked again. The compiler is a stand-in that runs the real one: reached through links as an
# alternative is, with a version line of its own, and told by OWN_INCLUDES_TEST_DEPS to write no
# dependency file ("none") or one cut short ("cut-line": after its first line; "cut-name": after
# the source's name, with no end of line).
# Usage: check_own_includes.sh path/to/scripts/check-own-includes
set -u
script=$1
tmp=${GAME_TEST_TMP:-${TMPDIR:-/tmp}}
mkdir -p "$tmp"
work=$(mktemp -d "$tmp/own-includes.XXXXXX")
trap 'rm -rf "$work"' EXIT
real=$(command -v clang++ || command -v c++)
fail() {
  echo "FAIL: $1"
  [[ -f $work/output.txt ]] && { echo "--- output"; cat "$work/output.txt"; }
  exit 1
}

source_folder="$work/own includes, Grüße"
header='he ader #1 $x.h'
mkdir -p "$source_folder/inc dir"
cat >"$source_folder/CMakeLists.txt" <<'END'
cmake_minimum_required(VERSION 3.16)
project(own_includes_test CXX)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
add_library(parts STATIC a.cpp b.cpp)
target_compile_options(parts PRIVATE "-I../../own includes, Grüße/inc dir")
END
printf '#include "%s"\nint A() { return kValue; }\n' "$header" >"$source_folder/a.cpp"
printf 'int B() { return 2; }\n' >"$source_folder/b.cpp"
printf '#pragma once\ninline constexpr int kValue = 1;\n' >"$source_folder/inc dir/$header"

# The stand-in compilers, all made before the first check: bin/clang++ links to alternative, which
# links to v1/clang++; v2 and v3 are builds of another version.
bin=$work/bin
mkdir -p "$bin" "$work/v1" "$work/v2" "$work/v3"
stand_in() {
  cat <<END
#!/usr/bin/env bash
[[ \${1:-} == --version ]] && { echo "stand-in compiler $1"; exit 0; }
args=()
deps=""
skip=0
for arg; do
  if (( skip )); then skip=0; deps=\$arg; [[ \${OWN_INCLUDES_TEST_DEPS:-} == none ]] || args+=("\$arg"); continue; fi
  case \$arg in
    -MD) [[ \${OWN_INCLUDES_TEST_DEPS:-} == none ]] || args+=("\$arg") ;;
    -MF) skip=1; [[ \${OWN_INCLUDES_TEST_DEPS:-} == none ]] || args+=("\$arg") ;;
    *) args+=("\$arg") ;;
  esac
done
"$real" "\${args[@]}" || exit
[[ -n \$deps && -f \$deps ]] || exit 0
first=\$(head -n 1 "\$deps")
case \${OWN_INCLUDES_TEST_DEPS:-} in
  cut-line) printf '%s\n' "\$first" >"\$deps" ;;
  cut-name) printf '%s' "\${first% \\\\}" >"\$deps" ;;
esac
exit 0
END
}
stand_in 1 >"$work/v1/clang++"
stand_in 2 >"$work/v2/clang++"
stand_in 2 >"$work/v3/clang++"
printf '#!/bin/sh\nexec %q "$@"\n' "$(command -v clang || command -v cc)" >"$work/v1/clang"
chmod +x "$work/v1/clang++" "$work/v2/clang++" "$work/v3/clang++" "$work/v1/clang"
ln -s v1/clang++ "$work/alternative"
ln -s ../alternative "$bin/clang++"
ln -s ../v1/clang "$bin/clang"
export PATH=$bin:$PATH GAME_OWN_INCLUDES_SOURCE=$source_folder
build=$work/build/own

# Runs the check; the files it checked now must be as many as given.
check() {
  local expected=$1 what=$2
  "$script" "$build" >"$work/output.txt" 2>&1 || fail "$what: the check failed"
  grep -qF "2 source files compile with their own includes ($expected checked now" "$work/output.txt" ||
    fail "$what: not $expected checked now"
  echo "$what: $expected checked now"
}
list_of_a() { find "$build/passed" -name '*a.cpp.d'; }
# A file put in place as a package's install puts it: a new file, dated as it was when made.
install_dated_back() {
  cp "$2" "$1.new"
  mv -f "$1.new" "$1"
  touch -d '2001-02-03 04:05:06' "$1"
}

check 2 "a fresh folder"
check 0 "nothing changed"
printf '#pragma once\ninline constexpr int kValue = 3;\n' >"$work/new header"
install_dated_back "$source_folder/inc dir/$header" "$work/new header"
check 1 "the header replaced and dated back"
install_dated_back "$work/v1/clang++" "$work/v1/clang++"
check 2 "the compiler replaced and dated back"
# The alternative switched to another version, installed before the lists were kept; then the
# name itself pointed at another build of that version.
ln -sfn v3/clang++ "$work/alternative"
check 2 "the alternative switched to another version"
ln -sfn ../v2/clang++ "$bin/clang++"
check 2 "the name pointed at another build"
list=$(list_of_a)
[[ -f $list ]] || fail "no list kept for a.cpp"
head -n 6 "$list" >"$list.cut"
mv "$list.cut" "$list"
check 1 "its list cut short"
for deps in none cut-line cut-name; do
  rm -f "$(list_of_a)"
  OWN_INCLUDES_TEST_DEPS=$deps check 1 "a dependency file $deps"
  check 1 "the check after a dependency file $deps"
done
check 0 "nothing changed at the end"
