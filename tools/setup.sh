#!/usr/bin/env bash
# Shared set-up for ./play and ./test.
#
# Sourced:  defines sr_ensure_packages, configure_and_build and sr_jobs.
# Executed: tools/setup.sh [packages]            installs missing system packages
#           tools/setup.sh build DIR TYPE [ARGS]  also configures and builds DIR
#
# Environment:
#   SR_EXTRA_PACKAGES  more Debian packages to require (space separated)
#   SR_JOBS            parallel build jobs (default: nproc, at most 4)

SR_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

SR_PACKAGES=(
  cmake ninja-build g++ pkg-config ccache
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libsimdjson-dev libfmt-dev libcli11-dev libglm-dev
  libbullet-dev libsdl2-dev libepoxy-dev libimgui-dev libopenal-dev libstb-dev
  fonts-dejavu-core xvfb xauth libgl1-mesa-dri mesa-utils
  python3 appstream
)

sr_log() { printf 'setup: %s\n' "$*" >&2; }

# Prints the wanted packages that are not fully installed, one per line.
sr_missing_packages() {
  local wanted=("${SR_PACKAGES[@]}")
  # Word splitting is the point here: the variable is a space separated list.
  # shellcheck disable=SC2206
  [[ -n "${SR_EXTRA_PACKAGES:-}" ]] && wanted+=(${SR_EXTRA_PACKAGES})
  local installed
  # One dpkg-query for the whole list keeps the common case at a few milliseconds.
  # Unknown names only produce a warning on stderr, so its exit code is ignored.
  installed="$(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${wanted[@]}" 2>/dev/null \
    | awk '$2 ~ /^ii/ { sub(/:.*/, "", $1); print $1 }')" || true
  local pkg
  for pkg in "${wanted[@]}"; do
    grep -qxF -- "$pkg" <<<"$installed" || printf '%s\n' "$pkg"
  done
}

sr_apt_install() {
  local -a as=("$@")
  local -a apt_opts=(-o DPkg::Lock::Timeout=300)
  "${as[@]}" apt-get "${apt_opts[@]}" update \
    && "${as[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get "${apt_opts[@]}" install -y --no-install-recommends "${SR_MISSING[@]}"
}

# Installs whatever is missing from SR_PACKAGES (and SR_EXTRA_PACKAGES).
sr_ensure_packages() {
  if ! command -v dpkg-query >/dev/null 2>&1; then
    sr_log "dpkg-query not found: this set-up expects Debian 12; install the packages by hand:"
    sr_log "  ${SR_PACKAGES[*]} ${SR_EXTRA_PACKAGES:-}"
    return 1
  fi
  local missing
  missing="$(sr_missing_packages)"
  [[ -z "$missing" ]] && return 0
  local -a SR_MISSING
  mapfile -t SR_MISSING <<<"$missing"
  sr_log "missing packages: ${SR_MISSING[*]}"

  local cmd="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${SR_MISSING[*]}"
  if command -v sudo >/dev/null 2>&1; then
    cmd="sudo apt-get update && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${SR_MISSING[*]}"
  fi
  if [[ "$(id -u)" -eq 0 ]]; then
    sr_apt_install || { sr_log "package installation failed"; return 1; }
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sr_apt_install sudo -n || { sr_log "package installation failed"; return 1; }
  elif command -v sudo >/dev/null 2>&1 && [[ -t 0 ]]; then
    sr_log "asking sudo for the password to install them"
    sr_apt_install sudo || { sr_log "package installation failed"; return 1; }
  else
    if command -v sudo >/dev/null 2>&1; then
      sr_log "cannot install them: not root, and sudo needs a password but no terminal is attached. Run this, then try again:"
    else
      sr_log "cannot install them: not root and no sudo. Run this as root, then try again:"
    fi
    printf '  %s\n' "$cmd" >&2
    return 1
  fi

  missing="$(sr_missing_packages)"
  if [[ -n "$missing" ]]; then
    sr_log "still missing after installation: $(tr '\n' ' ' <<<"$missing")"
    return 1
  fi
}

# Parallel jobs for builds: SR_JOBS, or the core count capped at 4 so a shared machine stays usable.
sr_jobs() {
  if [[ -n "${SR_JOBS:-}" ]]; then
    printf '%s\n' "$SR_JOBS"
    return
  fi
  local n
  n="$(nproc 2>/dev/null || echo 2)"
  (( n > 4 )) && n=4
  printf '%s\n' "$n"
}

# configure_and_build DIR BUILD_TYPE [extra cmake args...]
# Configures only when DIR has no build.ninja or the arguments changed since the last configure;
# a change starts from a fresh cache so that dropped options do not linger.
configure_and_build() {
  if (( $# < 2 )); then
    sr_log "usage: configure_and_build DIR BUILD_TYPE [extra cmake args...]"
    return 2
  fi
  local dir="$1" type="$2"
  shift 2
  [[ "$dir" = /* ]] || dir="$SR_ROOT/$dir"
  local -a args=(-S "$SR_ROOT" -B "$dir" -G Ninja "-DCMAKE_BUILD_TYPE=$type" "$@")
  # A compiler cache makes rebuilds of a fresh clone quick.
  command -v ccache >/dev/null 2>&1 && args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  local stamp="$dir/.sr-configure-args"
  local want
  want="$(printf '%q ' "${args[@]}")"

  local -a fresh=()
  if [[ -f "$dir/CMakeCache.txt" && -f "$stamp" && "$(<"$stamp")" != "$want" ]]; then
    fresh=(--fresh)
  fi
  if [[ ! -f "$dir/build.ninja" || ! -f "$stamp" || "$(<"$stamp")" != "$want" ]]; then
    rm -f "$stamp"
    cmake "${fresh[@]}" "${args[@]}" || { sr_log "cmake configure failed in $dir"; return 1; }
    printf '%s' "$want" >"$stamp"
  fi
  cmake --build "$dir" -j "$(sr_jobs)" || { sr_log "build failed in $dir"; return 1; }
}

if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
  set -euo pipefail
  mode="${1:-packages}"
  case "$mode" in
    packages)
      sr_ensure_packages
      ;;
    build)
      shift
      sr_ensure_packages
      configure_and_build "$@"
      ;;
    -h|--help)
      sed -n '2,10p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'
      ;;
    *)
      sr_log "unknown mode '$mode' (use: packages, build DIR TYPE [ARGS])"
      exit 2
      ;;
  esac
fi
