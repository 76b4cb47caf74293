// The extension as GNOME Shell 45 and newer load it: a module whose default export is the extension.
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

@REPORTER@
export default class FocusedWindowExtension extends Extension {
    enable() {
        this._reporter = new FocusedWindowReporter();
        this._reporter.enable();
    }

    disable() {
        this._reporter.disable();
        this._reporter = null;
    }
}
