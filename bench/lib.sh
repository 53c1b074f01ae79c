# Sourced by the bench scripts: what their command lines share.

# fail <message>: a wrong command line or setting, status 2.
fail() {
  echo "$(basename "$0"): $1 (see --help)" >&2
  exit 2
}

# take_positional <name> <current value> <argument>: the one positional
# argument a script takes, refused when it is given twice.
take_positional() {
  [ -z "$2" ] || fail "one $1 at most, got '$2' and '$3'"
  printf '%s' "$3"
}

# build_directory <folder>: the folder's absolute path. Checked before
# anything is installed or any list built, so a mistyped folder costs nothing.
build_directory() {
  if [ ! -d "$1" ]; then
    echo "$(basename "$0"): no build directory $1" >&2
    exit 1
  fi
  (cd "$1" && pwd)
}
