#!/usr/bin/env bash
# The packaging test: builds both Debian packages from the build folder given, has lintian check
# them (no errors allowed), checks that each holds what the README says it does, and with
# CI=true installs both with apt and purges them again.
set -euo pipefail
build=$(cd "$1" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cd "$out"
cpack -G DEB --config "$build/CPackConfig.cmake" -D CPACK_INSTALL_PREFIX=/usr > cpack.log 2>&1 ||
  { cat cpack.log; exit 1; }
agent=$(ls korva-agent_*.deb)
console=$(ls korva_*.deb)
echo "built: $agent $console"

status=0
lintian --allow-root "$agent" "$console" > lintian.log 2>&1 || true
cat lintian.log
if grep -q '^E: ' lintian.log; then
  echo "check-packages: lintian reports errors" >&2
  status=1
fi

contains() { # package path...
  local package=$1
  shift
  local listing
  listing=$(dpkg-deb -c "$package" | awk '{print $6}')
  for path in "$@"; do
    if ! grep -qx "./$path" <<< "$listing"; then
      echo "check-packages: $package lacks $path" >&2
      status=1
    fi
  done
}
contains "$agent" usr/bin/korva-agent usr/lib/systemd/system/korva-agent.service \
  etc/korva-agent/korva-agent.conf etc/korva-agent/conf.d/ \
  usr/share/man/man8/korva-agent.8.gz usr/share/man/man5/korva-agent.conf.5.gz \
  usr/share/doc/korva-agent/README.md usr/share/doc/korva-agent/copyright
contains "$console" usr/bin/korva usr/bin/korva-cli usr/bin/update usr/share/applications/korva.desktop \
  usr/share/icons/hicolor/scalable/apps/korva.svg usr/share/man/man1/korva.1.gz \
  usr/share/man/man1/korva-cli.1.gz usr/share/man/man1/update.1.gz usr/share/doc/korva/copyright \
  usr/share/doc/korva/README.html
if [ "$(dpkg-deb -f "$agent" Depends | grep -c libssl3)" -ne 1 ] ||
  [ "$(dpkg-deb -f "$console" Depends | grep -c libqt6widgets6)" -ne 1 ]; then
  echo "check-packages: the library dependencies were not computed" >&2
  status=1
fi
if [ "$(dpkg-deb --ctrl-tarfile "$agent" | tar -xO ./conffiles)" != /etc/korva-agent/korva-agent.conf ]; then
  echo "check-packages: the configuration is not a conffile" >&2
  status=1
fi

# Installing changes the machine: only on CI's throw-away ones.
if [ "${CI:-}" = true ] && [ "$status" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -qq "./$agent" "./$console" < /dev/null
  getent passwd korva-agent > /dev/null || { echo "check-packages: no user korva-agent" >&2; status=1; }
  [ "$(stat -c '%a %G' /etc/korva-agent/korva-agent.conf)" = "640 korva-agent" ] ||
    { echo "check-packages: the configuration's mode or group is wrong" >&2; status=1; }
  /usr/bin/korva-agent --version
  /usr/bin/korva-cli --version
  apt-get purge -y -qq korva korva-agent < /dev/null
else
  echo "check-packages: not installed (that happens with CI=true only)"
fi
exit "$status"
