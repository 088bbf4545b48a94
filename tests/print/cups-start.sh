#!/usr/bin/env bash
# Starts a private CUPS scheduler under DIR, apart from the machine's own: its configuration,
# spool, cache, logs and socket DIR/cups.sock all live there. Clients reach it with
# CUPS_SERVER=DIR/cups.sock. Its queues print to files under DIR/out and keep every job's
# document as DIR/spool/d<job id>-001:
#   pdf        the default queue
#   disabled   stopped: accepts jobs and holds them
#   rejecting  refuses every job
#   QUEUE...   further queues named on the command line, like pdf; three names bring drivers
#              of their own, each printing to DIR/out/NAME (a file the driver's output
#              replaces at every job), each with US Letter as its default paper:
#     letter-ps      CUPS's "Generic PostScript Printer" (PostScript), with an instance
#                    letter-ps/oficio that names its own paper, US Legal, as lpoptions makes
#                    one (in DIR/home/.cups/lpoptions: clients see it with HOME=DIR/home)
#     letter-raster  cups-filters' "Generic IPP Everywhere Printer" (PWG raster, 150 dpi, grey)
#     narrow-top     the generic PostScript driver of a printer that cannot print the top
#                    15 mm of A4 paper
# With --no-queues instead of queue names it has no printer at all.
# The scheduler's pid is in DIR/cupsd.pid; cups-stop.sh DIR ends it.
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 DIR [QUEUE... | --no-queues]" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
dir=$(realpath -m "$1")
shift
socket=$dir/cups.sock
# A Unix socket path holds at most 107 bytes.
[ ${#socket} -le 100 ] || { echo "$0: socket path too long: $socket" >&2; exit 2; }
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
[ -r "$ppd" ] || { echo "$0: $ppd missing (printer-driver-cups-pdf)" >&2; exit 2; }

"$here/cups-stop.sh" "$dir"
rm -rf "$dir"
mkdir -p "$dir"/{conf,spool/tmp,cache,state,log,out}

cat >"$dir/conf/cupsd.conf" <<CONF
LogLevel info
Listen $socket
Browsing No
WebInterface No
PreserveJobFiles Yes
PreserveJobHistory Yes
MaxJobs 0
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    AuthType None
    Order deny,allow
    Allow all
  </Limit>
</Policy>
CONF

cat >"$dir/conf/cups-files.conf" <<CONF
ServerRoot $dir/conf
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ServerBin /usr/lib/cups
DataDir /usr/share/cups
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
FileDevice Yes
SystemGroup root
CONF

cupsd=$(command -v cupsd || echo /usr/sbin/cupsd)
"$cupsd" -t -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" >/dev/null
# In the foreground of its own session, so that its pid is known and CTest does not wait on
# its output.
setsid "$cupsd" -f -c "$dir/conf/cupsd.conf" -s "$dir/conf/cups-files.conf" \
  </dev/null >"$dir/log/cupsd.out" 2>&1 &
echo $! >"$dir/cupsd.pid"

export CUPS_SERVER=$socket
for _ in $(seq 100); do
  lpstat -r >/dev/null 2>&1 && break
  sleep 0.05
done
lpstat -r >/dev/null 2>&1 || { echo "$0: scheduler did not start, see $dir/log" >&2; exit 1; }

add_queue() {
  # "Printer drivers are deprecated": still the way to give a file queue a PPD.
  case "$1" in
  letter-ps)
    lpadmin -p "$1" -E -v "file://$dir/out/$1" -m drv:///sample.drv/generic.ppd -o PageSize=Letter \
      -o printer-error-policy=abort-job 2>/dev/null ;;
  letter-raster)
    lpadmin -p "$1" -E -v "file://$dir/out/$1" -m drv:///cupsfilters.drv/pwgrast.ppd -o PageSize=Letter \
      -o Resolution=150dpi -o PwgRasterDocumentType=SGray_8 -o printer-error-policy=abort-job 2>/dev/null ;;
  narrow-top)
    # The generic driver's PPD, its A4 printable area starting 15 mm (42.5 points) below the top.
    lpadmin -p "$1" -E -v "file://$dir/out/$1" -m drv:///sample.drv/generic.ppd 2>/dev/null
    sed 's|^\*ImageableArea A4/A4: .*|*ImageableArea A4/A4: "12 12 583 799.4"|' "$dir/conf/ppd/$1.ppd" >"$dir/narrow-top.ppd"
    grep -q '799.4' "$dir/narrow-top.ppd" || { echo "$0: no A4 printable area in the generic PPD" >&2; exit 1; }
    lpadmin -p "$1" -P "$dir/narrow-top.ppd" -o PageSize=Letter -o printer-error-policy=abort-job 2>/dev/null ;;
  *)
    lpadmin -p "$1" -E -v "file://$dir/out/$1.pdf" -P "$ppd" -o printer-error-policy=abort-job 2>/dev/null ;;
  esac
}
[ "${1:-}" = --no-queues ] && exit 0
for queue in pdf disabled rejecting "$@"; do
  add_queue "$queue"
done
lpadmin -d pdf
mkdir -p "$dir/home"
if lpstat -p letter-ps >/dev/null 2>&1; then
  HOME=$dir/home lpoptions -p letter-ps/oficio -o media=na_legal_8.5x14in
  # lpoptions writes the scheduler's default down as the user's too: the tests choose theirs.
  sed -i '/^Default /d' "$dir/home/.cups/lpoptions"
fi
cupsdisable disabled
cupsreject -r "not accepting jobs for this test" rejecting
