#!/usr/bin/env python3
"""Reads the app's manifest as aapt2 would have to (no machine of ours has aapt2): well-formed
XML, the configChanges that keep a level through a font, density, colour-mode or touchscreen
change, the back callback opted into, and an icon that the generated res/ folder holds.
    check-manifest.py MANIFEST RES_DIR
Prints one line per problem and exits 1 when there is any."""
import sys
import xml.etree.ElementTree as ET

A = '{http://schemas.android.com/apk/res/android}'
NEEDED = {'colorMode', 'density', 'fontScale', 'keyboard', 'keyboardHidden', 'layoutDirection', 'locale',
          'navigation', 'orientation', 'screenLayout', 'screenSize', 'smallestScreenSize', 'touchscreen',
          'uiMode'}
DENSITIES = ['mdpi', 'hdpi', 'xhdpi', 'xxhdpi', 'xxxhdpi']


def main(manifest, res):
    problems = []
    root = ET.parse(manifest).getroot()
    app = root.find('application')
    activity = app.find('activity') if app is not None else None
    if activity is None:
        print('FAIL no application with an activity')
        return 1
    changes = set(activity.get(A + 'configChanges', '').split('|'))
    for missing in sorted(NEEDED - changes):
        problems.append('configChanges lacks ' + missing)
    if app.get(A + 'enableOnBackInvokedCallback') != 'true':
        problems.append('the application does not opt into the back callback')
    icon = app.get(A + 'icon', '')
    if not icon.startswith('@mipmap/'):
        problems.append('no @mipmap icon: ' + repr(icon))
    else:
        name = icon[len('@mipmap/'):] + '.png'
        for d in DENSITIES:
            try:
                with open('%s/mipmap-%s/%s' % (res, d, name), 'rb') as f:
                    if f.read(8) != b'\x89PNG\r\n\x1a\n':
                        problems.append('mipmap-%s/%s is not a PNG' % (d, name))
            except OSError:
                problems.append('no mipmap-%s/%s in %s' % (d, name, res))
    sdk = root.find('uses-sdk')
    if sdk is None or int(sdk.get(A + 'minSdkVersion', '0')) != 21:
        problems.append('minSdkVersion is not 21 (the NDK build and the README say 21)')
    for p in problems:
        print('FAIL ' + p)
    print('%d problems' % len(problems))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1], sys.argv[2]))
