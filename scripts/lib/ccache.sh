# Sourced by scripts/build and scripts/fuzz. Sets `launcher` to ccache when it is installed and
# HALVANE_CCACHE is not 0, with the cache outside the clone ($HALVANE_CCACHE_DIR, default
# ~/.cache/halvane-ccache) bounded by $HALVANE_CCACHE_SIZE (default 20G).
launcher=""
if [ "${HALVANE_CCACHE:-1}" != 0 ] && command -v ccache >/dev/null 2>&1; then
  launcher=ccache
  export CCACHE_DIR=${HALVANE_CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/halvane-ccache}
  # Paths under the clone are hashed relative to it and the build folder is left out of the hash,
  # so clones in other folders share hits.
  export CCACHE_BASEDIR
  CCACHE_BASEDIR=$(pwd -P)
  export CCACHE_NOHASHDIR=1
  mkdir -p "$CCACHE_DIR"
  ccache --max-size "${HALVANE_CCACHE_SIZE:-20G}" >/dev/null
fi
