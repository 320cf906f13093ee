#!/usr/bin/env bash
# Installs what is missing, builds the demo and its pack, and runs it.
# Arguments pass through to the demo, for example: ./run.sh -scale 3
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
# From the caller's directory, so relative paths (a capture's) mean what the
# caller meant; the program finds its pack beside itself.
exec "$BUILD_DIR/zu-sirel" "$@"
