#!/bin/sh
# Installs the build into a fresh prefix and runs the installed rurez-cli
# there: it must find its catalogue at ../share/rurez/ and check a project.
set -eu
build="$1"
prefix="$2"
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/rurez bin/rurez-cli share/rurez/categories.json \
         share/rurez/translations/rurez_qt_el.qm \
         share/applications/gr.rurez.Rurez.desktop \
         share/icons/hicolor/scalable/apps/gr.rurez.Rurez.svg \
         share/metainfo/gr.rurez.Rurez.metainfo.xml share/mime/packages/gr.rurez.Rurez.xml; do
    if [ ! -f "$prefix/$f" ]; then
        echo "missing from the installation: $f"
        exit 1
    fi
done
if [ -e "$prefix/bin/data" ]; then
    echo "the catalogue must not sit beside the installed programs on this system"
    exit 1
fi
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
printf '{"theory_programs": [{"training_category": "ΜΟΤΟ"}]}' > "$data/p.orvik.json"
XDG_DATA_HOME="$data" "$prefix/bin/rurez-cli" validate "$data/p.orvik.json" > "$data/out" 2> "$data/err" || code=$?
if [ "${code:-0}" -ne 1 ] || ! grep -q '"theory"' "$data/out"; then
    echo "the installed rurez-cli did not check the project (exit ${code:-0}):"
    cat "$data/err"
    exit 1
fi
echo "installed layout complete; the installed rurez-cli found its catalogue"
