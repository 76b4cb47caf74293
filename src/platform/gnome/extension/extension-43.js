// The extension as GNOME Shell 43 and 44 load it: a script whose init() returns the extension object.
'use strict';

const { Gio, GLib } = imports.gi;

@REPORTER@
function init() {
    return new FocusedWindowReporter();
}
