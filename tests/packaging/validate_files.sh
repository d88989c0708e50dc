#!/bin/sh
# desktop-file-validate and appstreamcli on the files an installation adds;
# skipped (77) where the validators are not installed.
set -eu
dir="$1"
for tool in desktop-file-validate appstreamcli; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done
desktop-file-validate "$dir/gr.rurez.Rurez.desktop"
appstreamcli validate --no-net --pedantic "$dir/gr.rurez.Rurez.metainfo.xml" || {
    # Pedantic hints are not failures; only errors and warnings are.
    appstreamcli validate --no-net "$dir/gr.rurez.Rurez.metainfo.xml"
}
if command -v xmllint >/dev/null 2>&1; then
    xmllint --noout "$dir/gr.rurez.Rurez.mime.xml" "$dir/gr.rurez.Rurez.svg"
fi
echo "desktop entry and AppStream metadata valid"
