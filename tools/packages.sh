# Debian packages the build, the tests and the program need; installed when missing.
KV_PACKAGES="cmake ninja-build g++ pkg-config qt6-base-dev libsqlite3-dev libx11-dev libxtst-dev
  libxlsxwriter-dev libzip-dev libcups2-dev poppler-utils cups-daemon
  python3-openpyxl
  libgtest-dev libgmock-dev libbenchmark-dev libxdamage-dev xvfb xauth dbus fonts-dejavu-core openbox
  clang-format"
# What the installed programs need at run time, named for themselves rather than left to come in
# with the build packages: the libraries they link, the session bus, and the desktop's opener for
# the manual and the finished export.
KV_RUNTIME_PACKAGES="libqt6core6 libqt6gui6 libqt6widgets6 libqt6dbus6 libqt6printsupport6
  libsqlite3-0 libx11-6 libxtst6 libxlsxwriter4 libzip4 libcups2 dbus xdg-utils"

kv_install_packages() {
  local missing=() p
  for p in $KV_PACKAGES $KV_RUNTIME_PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing:${missing[*]}"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}
