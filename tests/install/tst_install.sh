#!/usr/bin/env bash
# Installs the build into a staging folder and packs it with cpack -G DEB,
# then checks both as the desktop, man and dpkg will read them.
#   tst_install.sh BUILD-DIR APP-ID ICON-SIDE...
set -euo pipefail
build=$1
id=$2
shift 2
sides=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {
    local what=$1
    shift
    if "$@" >"$work/out" 2>&1; then
        echo "PASS: $what"
    else
        echo "FAIL: $what"
        sed 's/^/    /' "$work/out"
        failures=$((failures + 1))
    fi
}
png_side() { # width and height of a PNG, from its header
    od -An -tu4 --endian=big -j16 -N8 "$1" | awk '{ print $1 "x" $2 }'
}

DESTDIR="$work/stage" cmake --install "$build" --prefix /usr >/dev/null
usr=$work/stage/usr
desktop=$usr/share/applications/$id.desktop

for program in delva delva-cli tovik-sim; do
    check "bin/$program is installed" test -x "$usr/bin/$program"
done
check "delva-cli runs from the staging folder" grep -q "Usage: delva-cli" <("$usr/bin/delva-cli" --help)
check "delva runs from the staging folder" grep -qx "delva 1.0" <(QT_QPA_PLATFORM=offscreen "$usr/bin/delva" --version)

check "desktop entry is valid" desktop-file-validate "$desktop"
check "desktop entry starts delva with a file" grep -qx "Exec=delva %f" "$desktop"
check "desktop entry names the icon" grep -qx "Icon=$id" "$desktop"
check "metainfo is valid" appstreamcli validate --no-net "$usr/share/metainfo/$id.metainfo.xml"
check "metainfo launches the desktop entry" grep -q "<launchable type=\"desktop-id\">$id.desktop<" \
    "$usr/share/metainfo/$id.metainfo.xml"
for side in "${sides[@]}"; do
    icon=$usr/share/icons/hicolor/${side}x${side}/apps/$id.png
    check "icon ${side}x${side}" test "$(png_side "$icon" 2>/dev/null)" = "${side}x${side}"
done

for program in delva delva-cli tovik-sim; do
    page=$usr/share/man/man1/$program.1.gz
    upper=$(echo "$program" | tr '[:lower:]' '[:upper:]')
    check "man page of $program" grep -q "^\.TH $upper \"1\"" <(zcat "$page")
done
check "man page of delva-cli lists its commands" grep -q "upload FILE.tvk" <(zcat "$usr/share/man/man1/delva-cli.1.gz")
check "man page of tovik-sim lists its options" grep -q "stop\\\\-after" <(zcat "$usr/share/man/man1/tovik-sim.1.gz")

# The MIME database as the system's trigger builds it from the package's entry.
check "MIME entry is accepted" update-mime-database "$usr/share/mime"
check "*.tvk is a DELVA project" grep -qx "50:application/x-tovik-project:\*.tvk" "$usr/share/mime/globs2"
check "desktop entry opens DELVA projects" grep -qx "MimeType=application/x-tovik-project;" "$desktop"

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/package" >/dev/null
deb=$(ls "$work"/package/*.deb)
dpkg-deb -c "$deb" | awk '{ print $6 }' >"$work/contents"
for file in bin/delva bin/delva-cli bin/tovik-sim "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
            "share/mime/packages/$id.xml" "share/icons/hicolor/256x256/apps/$id.png" share/man/man1/delva-cli.1.gz; do
    check "package holds /usr/$file" grep -qx "./usr/$file" "$work/contents"
done
dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//' >"$work/depends"
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6; do
    check "package depends on $library" grep -qx "$library" "$work/depends"
done
check "package recommends Qt's translations" grep -q "qt6-translations-l10n" <(dpkg-deb -f "$deb" Recommends)

[ "$failures" -eq 0 ]
