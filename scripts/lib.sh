# Shared pieces of the set-up, demo and test scripts. Sourced, not run.

ROOT=${ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
BUILD_DIR=${VANTORA_BUILD_DIR:-$ROOT/build}
export VANTORA_BUILD_DIR=$BUILD_DIR
JOBS=${JOBS:-$(nproc)}

log() { printf '\n==> %s\n' "$*" >&2; }

as_root() {
  if [[ $(id -u) -eq 0 ]]; then "$@"; else sudo "$@"; fi
}

# Every apt-packages.txt of the tree: one package a line, # comments.
wanted_apt_packages() {
  find "$ROOT" -name apt-packages.txt \
       -not -path "$ROOT/node_modules/*" -not -path "$ROOT/build*" -not -path "*/.git/*" \
       -print0 | xargs -0 cat | sed 's/#.*//' | awk 'NF {print $1}' | sort -u
}

# install_debian_packages PKG...: installs those of PKG not installed yet.
install_debian_packages() {
  local missing=() pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  ((${#missing[@]})) || return 0
  log "installing Debian packages: ${missing[*]}"
  as_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The headers of the Node on the PATH: its installation prefix's
# include/node (Debian, NodeSource, the official tarball, nvm, Homebrew all
# put them there). The build looks in the same place.
node_include_dir() {
  local node
  node=$(command -v node) || return 1
  node=$(readlink -f "$node")
  printf '%s/include/node\n' "$(dirname "$(dirname "$node")")"
}

install_apt_packages() {
  local wanted=() pkg
  for pkg in $(wanted_apt_packages); do
    # The machine may carry Node from another source than Debian, possibly
    # newer: keep it, and never install Debian's nodejs (npm depends on it)
    # over it.
    if [[ $pkg == nodejs ]] && command -v node >/dev/null; then
      continue
    fi
    if [[ $pkg == npm ]] && command -v npm >/dev/null; then
      continue
    fi
    if [[ $pkg == npm ]] && command -v node >/dev/null; then
      echo "error: node is installed ($(command -v node)) but npm is not; install the npm of that Node" >&2
      return 1
    fi
    wanted+=("$pkg")
  done
  install_debian_packages "${wanted[@]}"
  local headers
  headers=$(node_include_dir)
  if [[ ! -f $headers/node_api.h ]]; then
    # Debian's own nodejs keeps its headers in libnode-dev; for a Node
    # installed without headers these (Node-API is stable) are the fallback
    # the build finds in /usr/include/node.
    log "no Node headers in $headers"
    install_debian_packages libnode-dev
  fi
}

install_npm_packages() {
  if [[ ! -d $ROOT/node_modules/node-addon-api ]] || [[ $ROOT/package-lock.json -nt $ROOT/node_modules/.package-lock.json ]]; then
    log "installing npm packages"
    (cd "$ROOT" && npm ci --no-audit --no-fund --ignore-scripts)
  fi
}

# The npm packages the benchmarks compare against (bench/package.json).
install_bench_npm_packages() {
  if [[ ! -d $ROOT/bench/node_modules ]] || [[ $ROOT/bench/package-lock.json -nt $ROOT/bench/node_modules/.package-lock.json ]]; then
    log "installing the benchmarks' npm packages"
    (cd "$ROOT/bench" && npm ci --no-audit --no-fund --ignore-scripts)
  fi
}

# Zig from PyPI, the version pinned in requirements.txt, into .tools/zig
# (a venv's pip installs it, so the system Python is left alone): the
# compiler and linker of the Apple cross-build.
install_zig() {
  local requirements=$ROOT/macos-cross-build/toolchain/requirements.txt pin version
  pin=$(grep -E '^ziglang==' "$requirements")
  version=${pin#ziglang==}
  if [[ -x $ROOT/.tools/zig/ziglang/zig && -d $ROOT/.tools/zig/ziglang-$version.dist-info ]]; then
    return 0
  fi
  log "installing Zig $version (PyPI ziglang) into .tools/zig"
  rm -rf "$ROOT/.tools/zig" "$ROOT/.tools/pip-venv"
  python3 -m venv "$ROOT/.tools/pip-venv"
  "$ROOT/.tools/pip-venv/bin/pip" install --quiet --disable-pip-version-check \
      --target "$ROOT/.tools/zig" -r "$requirements"
}

# configure_preset PRESET [DIR]: configures the tree CMakePresets.json names
# PRESET (in DIR instead of the preset's folder when given).
configure_preset() {
  local preset=$1 dir=${2:-}
  cmake -S "$ROOT" --preset "$preset" ${dir:+-B "$dir"} >/dev/null
}

# build_targets TARGET...: builds those targets of the normal build,
# configuring it first if it never was.
build_targets() {
  if [[ ! -f $BUILD_DIR/build.ninja ]]; then
    configure_preset dev "$BUILD_DIR"
  fi
  cmake --build "$BUILD_DIR" --target "$@" >/dev/null
}

# The set-up every command starts with: what is missing gets installed, then
# the normal build (the dev preset) is configured and built.
set_up_normal_build() {
  install_apt_packages
  install_npm_packages
  log "configuring and building $BUILD_DIR (preset dev)"
  configure_preset dev "$BUILD_DIR"
  cmake --build "$BUILD_DIR" --parallel "$JOBS"
}

# What git sees changed or untracked in the work tree (ignored folders such
# as build*/ and .tools/ aside), each path with the hash of its content, so
# that a file the caller had already changed counts again when it changes
# further. Empty outside a git work tree.
work_tree_state() {
  git -C "$ROOT" rev-parse --is-inside-work-tree >/dev/null 2>&1 || return 0
  git -C "$ROOT" status --porcelain=v1 -z --untracked-files=all |
    while IFS= read -r -d '' entry; do
      local path=${entry:3} hash=-
      [[ ${entry:0:1} == R ]] && IFS= read -r -d '' _
      [[ -f $ROOT/$path ]] && hash=$(git -C "$ROOT" hash-object -- "$ROOT/$path")
      printf '%s %s (%s)\n' "${entry:0:2}" "$path" "$hash"
    done
  return 0
}

# work_tree_unchanged BEFORE: fails, listing the paths, when the work tree
# differs from BEFORE (work_tree_state at the start).
work_tree_unchanged() {
  local after
  after=$(work_tree_state)
  if [[ $after == "$1" ]]; then
    echo "work tree as it was found${1:+ (its earlier changes untouched)}"
    return 0
  fi
  echo "files written or changed outside the ignored build folders:"
  diff <(printf '%s\n' "$1") <(printf '%s\n' "$after") | sed -n 's/^> /  /p'
  return 1
}
