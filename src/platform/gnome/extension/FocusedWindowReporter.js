// The part of the extension that both of its forms share (GNOME Shell 43 and 44 load extension-43.js,
// 45 and newer the module extension-45.js; the build puts this text into each): it exports on the session
// bus the focused window's title, process id and WM class, and a signal on every change of the focus or
// of the focused window's title or class. Read-only: nothing else is exported and nothing can be changed
// through it. Gio and GLib come from the form around it.
const BUS_NAME = 'org.orvex.DesktopApp.FocusedWindow';
const OBJECT_PATH = '/org/orvex/DesktopApp/FocusedWindow';
const INTERFACE = `
<node>
  <interface name="org.orvex.DesktopApp.FocusedWindow">
    <method name="Focused">
      <arg type="b" name="has_window" direction="out"/>
      <arg type="s" name="title" direction="out"/>
      <arg type="i" name="pid" direction="out"/>
      <arg type="s" name="wm_class" direction="out"/>
    </method>
    <signal name="Changed">
      <arg type="b" name="has_window"/>
      <arg type="s" name="title"/>
      <arg type="i" name="pid"/>
      <arg type="s" name="wm_class"/>
    </signal>
  </interface>
</node>`;

class FocusedWindowReporter {
    enable() {
        this._window = null;
        this._windowSignals = [];
        this._object = Gio.DBusExportedObject.wrapJSObject(INTERFACE, this);
        this._object.export(Gio.DBus.session, OBJECT_PATH);
        this._nameId = Gio.bus_own_name_on_connection(Gio.DBus.session, BUS_NAME,
            Gio.BusNameOwnerFlags.NONE, null, null);
        this._focusSignal = global.display.connect('notify::focus-window', () => this._follow());
        this._follow();
    }

    disable() {
        global.display.disconnect(this._focusSignal);
        this._watch(null);
        Gio.bus_unown_name(this._nameId);
        this._object.unexport();
        this._object = null;
    }

    // The D-Bus method: the focused window as it stands.
    Focused() {
        const window = this._window;
        if (!window)
            return [false, '', 0, ''];
        return [true, window.get_title() ?? '', window.get_pid() ?? 0, window.get_wm_class() ?? ''];
    }

    _follow() {
        this._watch(global.display.focus_window);
        this._changed();
    }

    _watch(window) {
        if (window === this._window)
            return;
        for (const id of this._windowSignals)
            this._window.disconnect(id);
        this._windowSignals = [];
        this._window = window;
        if (!window)
            return;
        this._windowSignals = [
            window.connect('notify::title', () => this._changed()),
            window.connect('notify::wm-class', () => this._changed()),
            // A window going away loses the focus; until the shell names the next one, none has it.
            window.connect('unmanaging', () => {
                this._watch(null);
                this._changed();
            }),
        ];
    }

    _changed() {
        this._object?.emit_signal('Changed', new GLib.Variant('(bsis)', this.Focused()));
    }
}
