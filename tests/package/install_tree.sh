#!/usr/bin/env bash
# install_tree.sh BUILD_DIR SOURCE_DIR ICON_SIZE...: `cmake --install` of the
# build into a temporary prefix, checked by check_install.sh.
set -euo pipefail
build=$1 src=$2
shift 2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
"$src/tests/package/check_install.sh" "$prefix" "$src" "$@"
