#!/usr/bin/env bash
# Only engine/platform and engine/app may know the operating system: no environment variables,
# POSIX or C file calls, file streams or platform #if anywhere else in the game's sources. Shipped
# data is read through the platform's asset reader, the game's own files through engine/core/Files.
set -euo pipefail
cd "$(dirname "$0")/.."

pattern='(\b(getenv|secure_getenv|setenv|putenv|fopen|freopen|fdopen|popen|mkstemp|fsync|readlink|opendir)\s*\()'
pattern+='|(::(open|close|read|write|unlink|rename|stat)\s*\()'
pattern+='|(std::(i|o)?fstream\b|#\s*include\s*<(fstream|unistd\.h|fcntl\.h|dirent\.h|dlfcn\.h|pwd\.h|sys/[a-z_]+\.h)>)'
pattern+='|(^\s*#\s*(if|ifdef|ifndef|elif)\b.*\b(__linux__|__ANDROID__|ANDROID|_WIN32|_WIN64|__APPLE__|__MACH__|__unix__|__unix)\b)'

found=$(grep -rnE --include='*.cpp' --include='*.h' --include='*.hpp' --include='*.cc' "$pattern" \
          engine plugins game app 2>/dev/null | grep -vE '^engine/(platform|app)/' || true)
if [ -n "$found" ]; then
  echo "platform check: operating-system code outside engine/platform and engine/app:" >&2
  echo "$found" >&2
  exit 1
fi
echo "platform check: passed"
