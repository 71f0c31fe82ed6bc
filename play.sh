#!/usr/bin/env bash
# Builds the game optimised (no sanitizers), with its data folder and its
# message box program, and starts it as the user who runs this: the game
# keeps that user's files in their home. Packages it lacks are installed
# through sudo (scripts/deps.sh game). A first start shows the weekly update
# check's "Check Failed." window, then the start-up settings dialog with
# Fullscreen chosen (Windowed plays in a window) and PLAY, then the internet
# test's boxes, then the game on its Players screen. The dialog comes back
# at every start until "Startup Window" is Off in the game's Options. Extra
# arguments go to the game ("CONFIGURATION" opens the start-up dialog even
# when it is turned off).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh game

build=build-release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target HiveWatcher
exec "$build/HiveWatcher" "$@"
