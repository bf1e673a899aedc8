#!/usr/bin/env bash
# Installs what is missing, builds, provisions the installation and starts the application.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/common.sh

ensure_packages "${RUN_PACKAGES[@]}"
build_project OFF
lay_out_program_dir

cd program
if [ -x ./obresti ]; then
  exec ./obresti "$@"
fi
exec ./obresti-cli info --work Database/Delovna --shared Database/Skupna
