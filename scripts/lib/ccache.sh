# Sourced by scripts/build, scripts/build-kinds and scripts/fuzz. Sets `launcher` to ccache when it
# is installed, with the cache outside the clone ($HALVANE_CCACHE_DIR, default
# ~/.cache/halvane-ccache) bounded by $HALVANE_CCACHE_SIZE (default 20G). HALVANE_CCACHE=0 keeps the
# launcher (a tree's compile commands name it, and a changed launcher would rebuild every step)
# and tells ccache to run the compiler alone.
launcher=""
if command -v ccache >/dev/null 2>&1; then
  launcher=ccache
  if [ "${HALVANE_CCACHE:-1}" = 0 ]; then
    export CCACHE_DISABLE=1
  else
    unset CCACHE_DISABLE
  fi
  export CCACHE_DIR=${HALVANE_CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/halvane-ccache}
  # Paths under the clone are hashed relative to it and the build folder is left out of the hash,
  # so clones in other folders share hits.
  export CCACHE_BASEDIR
  CCACHE_BASEDIR=$(pwd -P)
  export CCACHE_NOHASHDIR=1
  mkdir -p "$CCACHE_DIR"
  [ "${HALVANE_CCACHE:-1}" = 0 ] || ccache --max-size "${HALVANE_CCACHE_SIZE:-20G}" >/dev/null
fi
