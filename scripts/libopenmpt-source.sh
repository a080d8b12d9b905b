# Shared by the scripts that build libopenmpt from Debian's source package for another
# platform (build-libopenmpt-win32, build-libopenmpt-web). Source it; it defines:
#   libopenmpt_options                 configure options: static, no optional codecs, no
#                                      programs, examples, tests or documentation (the
#                                      demo plays one S3M)
#   fetch_libopenmpt_source TOOL DIR   unpacks the source into DIR and sets $srcdir to it;
#                                      adds a deb-src entry for apt when there is none (as
#                                      root), since apt-get source needs one
libopenmpt_options=(
  --disable-shared --enable-static
  --without-zlib --without-mpg123 --without-ogg --without-vorbis --without-vorbisfile
  --without-portaudio --without-portaudiocpp --without-pulseaudio --without-sndfile
  --without-flac --disable-openmpt123 --disable-examples --disable-tests
  --disable-doxygen-doc)

fetch_libopenmpt_source() {
  local tool=$1 dir=$2
  if ! grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    if [[ $(id -u) != 0 ]]; then
      echo "$tool: apt has no deb-src entry; as root, add one (Types: deb deb-src) and run apt-get update" >&2
      return 1
    fi
    local list=/etc/apt/sources.list.d/debian.sources
    if [[ ! -f $list ]]; then
      echo "$tool: no deb-src entry and no $list to derive one from" >&2
      return 1
    fi
    sed -e 's/^Types: deb$/Types: deb-src/' "$list" > /etc/apt/sources.list.d/tarn-deb-src.sources
    echo "$tool: added /etc/apt/sources.list.d/tarn-deb-src.sources"
    apt-get update -q
  fi
  mkdir -p "$dir"
  (cd "$dir" && apt-get source -q libopenmpt) || return 1
  srcdir="$(find "$dir" -maxdepth 1 -mindepth 1 -type d -name 'libopenmpt-*' | head -n 1)"
  if [[ -z $srcdir ]]; then
    echo "$tool: apt-get source unpacked no libopenmpt-* directory" >&2
    return 1
  fi
}
