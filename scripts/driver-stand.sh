# The reference driver rb24ram.sys (or its test build rb24ram_test.sys) as a
# kernel service in a private wine prefix, for the scripts and the ctest
# cases that test through it (source this file):
#
#   stand_up FOLDER DRIVER...  a new prefix in FOLDER/prefix, of the drivers'
#                              width (win32 for i686, win64 for x86_64), each
#                              driver registered as a service named after its
#                              file (rb24ram, rb24ram_test); the first is the
#                              one stand_start and stand_stop start and stop
#   stand_start [SIZE [FILE]]  sets the service key (Size in bytes, default
#                              1 MiB; BackingFile the Linux path FILE, none
#                              without) and starts the driver
#   stand_stop                 stops it (the device goes)
#   stand_attach FOLDER        takes up a stand that another process made
#   stand_use SERVICE SIZE [FILE [GROUP]]
#                              SERVICE running with these values (GROUP the
#                              AccessGroup, a SID): a driver already running
#                              so is left as it is, any other stopped first;
#                              fails when the driver does not start
#   stand_drop                 stops whatever stand_use started
#   stand_hosts                the process ids of the prefix's winedevice.exe
#   stand_run PROGRAM ARGS...  runs a Windows program in the prefix
#   stand_down                 ends the prefix's wineserver and removes FOLDER
#
# The machine's own prefix ($HOME/.wine) and the prefixes of other stands are
# never touched. The wineserver is kept alive from stand_up to stand_down: it
# would otherwise end a few seconds after its last program and take the
# driver with it. Every process of the stand ignores SIGXFSZ, so that a write
# past a file size limit set on the driver's host fails instead of killing it.

stand_service=rb24ram
stand_keys='HKLM\System\CurrentControlSet\Services'

# i386 or x86-64: the machine field of a PE file's header.
stand_machine() { # file
  local header machine
  header=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  machine=$(od -An -tx2 -j$((header + 4)) -N2 "$1" | tr -d ' ')
  case $machine in
    014c) echo i386 ;;
    8664) echo x86-64 ;;
    *) echo "driver-stand: $1 is no i386 or x86-64 PE file" >&2 && return 1 ;;
  esac
}

stand_run() { # program, arguments
  "$stand_loader" "$@"
}

# The environment of the prefix in FOLDER, of the architecture given. The
# caller's descriptors beyond the standard three are closed first: the
# server and the services that a wine program starts outlive it and would
# hold them open (ctest waits for its pipes to close).
stand_enter() { # folder, win32|win64
  local fd
  for fd in "/proc/$BASHPID/fd"/*; do
    fd=${fd##*/}
    [ "$fd" -le 2 ] || eval "exec $fd>&-" 2>/dev/null || true
  done
  stand_folder=$1
  export WINEDEBUG=-all WINEPREFIX=$stand_folder/prefix WINEARCH=$2
  stand_loader=wine
  # Debian keeps the 64-bit loader off PATH.
  [ "$2" = win32 ] || stand_loader=$(command -v wine64 || echo /usr/lib/wine/wine64)
}

stand_attach() { # folder
  [ -f "$1/arch" ] || { echo "driver-stand: no stand in $1" >&2 && return 1; }
  stand_enter "$1" "$(cat "$1/arch")"
}

stand_up() { # folder, drivers
  local folder=$1 arch=win64 driver service
  shift
  [ "$(stand_machine "$1")" = i386 ] && arch=win32
  # What a stand that ended badly left there.
  if [ -d "$folder/prefix" ]; then
    WINEPREFIX=$folder/prefix wineserver -k 2>/dev/null || true
    rm -rf "$folder"
  fi
  stand_enter "$folder" "$arch"
  mkdir -p "$WINEPREFIX"
  trap '' XFSZ
  stand_run wineboot.exe --init >/dev/null 2>&1 || true
  wineserver -w
  [ -f "$WINEPREFIX/system.reg" ] || { echo "driver-stand: no prefix made" >&2 && return 1; }
  # The server outlives the caller: it holds none of the caller's output.
  wineserver -p </dev/null >/dev/null 2>&1
  echo "$arch" >"$folder/arch"
  stand_service=$(basename "$1" .sys)
  # The first program starts the prefix's services, which hold the output
  # they were given as long as the server runs.
  for driver in "$@"; do
    service=$(basename "$driver" .sys)
    cp "$driver" "$WINEPREFIX/drive_c/windows/system32/drivers/$service.sys"
    stand_run sc create "$service" type= kernel start= demand \
      binPath= "C:\\windows\\system32\\drivers\\$service.sys" </dev/null >/dev/null 2>&1 ||
      { echo "driver-stand: $service not registered" >&2 && return 1; }
  done
}

# The service key's values; a value not given is deleted.
stand_set() { # service, size, [backing file, [access group]]
  local key="$stand_keys\\$1"
  stand_run reg add "$key" /v Size /t REG_DWORD /d "$2" /f >/dev/null
  if [ -n "${3:-}" ]; then
    stand_run reg add "$key" /v BackingFile /t REG_SZ /d "Z:${3//\//\\}" /f >/dev/null
  else
    stand_run reg delete "$key" /v BackingFile /f >/dev/null 2>&1 || true
  fi
  if [ -n "${4:-}" ]; then
    stand_run reg add "$key" /v AccessGroup /t REG_SZ /d "$4" /f >/dev/null
  else
    stand_run reg delete "$key" /v AccessGroup /f >/dev/null 2>&1 || true
  fi
}

stand_start() { # [size [backing file]]
  stand_set "$stand_service" "${1:-1048576}" "${2:-}"
  stand_run sc start "$stand_service" >/dev/null ||
    { echo "driver-stand: the driver did not start" >&2 && return 1; }
}

stand_stop() {
  stand_run sc stop "$stand_service" >/dev/null
}

# FOLDER/running holds the service and the values stand_use started it with.
stand_use() { # service, size, [backing file, [access group]]
  local wanted="$*" running=
  [ -f "$stand_folder/running" ] && running=$(cat "$stand_folder/running")
  [ "$running" = "$wanted" ] && return 0
  stand_drop
  stand_set "$@"
  stand_run sc start "$1" >/dev/null ||
    { echo "driver-stand: $1 did not start with $*" >&2 && return 1; }
  echo "$wanted" >"$stand_folder/running"
}

stand_drop() {
  local running
  [ -f "$stand_folder/running" ] || return 0
  running=$(cat "$stand_folder/running")
  stand_run sc stop "${running%% *}" >/dev/null || true
  rm -f "$stand_folder/running"
}

stand_hosts() {
  local pid
  for pid in $(pgrep -f 'winedevice\.exe' || true); do
    tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
      echo "$pid"
  done
}

stand_down() {
  if [ -n "${stand_folder:-}" ]; then
    wineserver -k || true
    wineserver -w || true
    rm -rf "$stand_folder"
    stand_folder=
  fi
}
