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

install_apt_packages() {
  local missing=()
  local pkg
  for pkg in $(wanted_apt_packages); do
    # The machine may carry Node from another source than Debian; keep it.
    if [[ $pkg == nodejs || $pkg == npm ]] && command -v node >/dev/null && command -v npm >/dev/null; then
      continue
    fi
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  if ((${#missing[@]})); then
    log "installing Debian packages: ${missing[*]}"
    as_root apt-get update -qq
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
  if [[ ! -f /usr/include/node/node_api.h && ! -f /usr/local/include/node/node_api.h ]]; then
    # Debian's own nodejs keeps its headers in libnode-dev.
    log "installing Node headers"
    DEBIAN_FRONTEND=noninteractive as_root apt-get install -y -qq --no-install-recommends libnode-dev
  fi
}

install_npm_packages() {
  if [[ ! -d $ROOT/node_modules/node-addon-api ]] || [[ $ROOT/package-lock.json -nt $ROOT/node_modules/.package-lock.json ]]; then
    log "installing npm packages"
    (cd "$ROOT" && npm ci --no-audit --no-fund --ignore-scripts)
  fi
}

# configure_and_build DIR [cmake args...]
configure_and_build() {
  local dir=$1; shift
  log "configuring and building $dir $*"
  cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" --parallel "$JOBS"
}
