# The reference driver rb24ram.sys as a kernel service in a private wine
# prefix, for the scripts that test through it (source this file):
#
#   stand_up FOLDER DRIVER     a new prefix in FOLDER/prefix, of the driver's
#                              width (win32 for i686, win64 for x86_64), with
#                              the driver registered as the service rb24ram
#   stand_start [SIZE [FILE]]  sets the service key (Size in bytes, default
#                              1 MiB; BackingFile the Linux path FILE, none
#                              without) and starts the driver
#   stand_stop                 stops it (the device goes)
#   stand_run PROGRAM ARGS...  runs a Windows program in the prefix
#   stand_down                 ends the prefix's wineserver and removes FOLDER
#
# The machine's own prefix ($HOME/.wine) is never touched. The wineserver
# is kept alive from stand_up to stand_down: it would otherwise end a few
# seconds after its last program and take the driver with it.

stand_service=rb24ram
stand_key='HKLM\System\CurrentControlSet\Services\rb24ram'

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

stand_up() { # folder, driver
  stand_folder=$1
  local machine
  machine=$(stand_machine "$2")
  export WINEDEBUG=-all WINEPREFIX=$stand_folder/prefix
  if [ "$machine" = i386 ]; then
    export WINEARCH=win32
    stand_loader=wine
  else
    export WINEARCH=win64
    # Debian keeps the 64-bit loader off PATH.
    stand_loader=$(command -v wine64 || echo /usr/lib/wine/wine64)
  fi
  mkdir -p "$WINEPREFIX"
  stand_run wineboot.exe --init >/dev/null 2>&1 || true
  wineserver -w
  [ -f "$WINEPREFIX/system.reg" ] || { echo "driver-stand: no prefix made" >&2 && return 1; }
  wineserver -p
  cp "$2" "$WINEPREFIX/drive_c/windows/system32/drivers/$stand_service.sys"
  stand_run sc create "$stand_service" type= kernel start= demand \
    binPath= "C:\\windows\\system32\\drivers\\$stand_service.sys" >/dev/null
}

stand_start() { # [size [backing file]]
  stand_run reg add "$stand_key" /v Size /t REG_DWORD /d "${1:-1048576}" /f >/dev/null
  if [ -n "${2:-}" ]; then
    stand_run reg add "$stand_key" /v BackingFile /t REG_SZ /d "Z:${2//\//\\}" /f >/dev/null
  else
    stand_run reg delete "$stand_key" /v BackingFile /f >/dev/null 2>&1 || true
  fi
  stand_run sc start "$stand_service" >/dev/null ||
    { echo "driver-stand: the driver did not start" >&2 && return 1; }
}

stand_stop() {
  stand_run sc stop "$stand_service" >/dev/null
}

stand_down() {
  if [ -n "${stand_folder:-}" ]; then
    wineserver -k || true
    wineserver -w || true
    rm -rf "$stand_folder"
    stand_folder=
  fi
}
