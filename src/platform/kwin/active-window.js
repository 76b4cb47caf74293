// KWin script of Orvex Desktop App: tells the agent over the session bus which window is active, with
// its caption, process id and resource class, on every activation and every caption change of the
// active window, and when no window is active. The agent loads it through KWin's scripting interface
// and unloads it when it ends. Written for both script APIs: KWin 5 (clientActivated, activeClient)
// and Plasma 6 (windowActivated, activeWindow).

var agentService = "org.orvex.DesktopApp";
var agentPath = "/ActiveWindow";
var agentInterface = "org.orvex.DesktopApp.ActiveWindow";

var watched = null;

// Plasma 6 gives texts; KWin 5 gives the resource class as bytes, whose toString() decodes them.
function text(value) {
    return value === undefined || value === null ? "" : value.toString();
}

function report() {
    if (watched)
        callDBus(agentService, agentPath, agentInterface, "Activated", text(watched.caption),
                 String(watched.pid), text(watched.resourceClass));
    else
        callDBus(agentService, agentPath, agentInterface, "NoActiveWindow");
}

function activated(window) {
    if (watched) {
        // The window may already be gone.
        try {
            watched.captionChanged.disconnect(report);
        } catch (e) {
        }
    }
    watched = window ? window : null;
    if (watched)
        watched.captionChanged.connect(report);
    report();
}

if (workspace.windowActivated !== undefined) {
    workspace.windowActivated.connect(activated);
    activated(workspace.activeWindow);
} else {
    workspace.clientActivated.connect(activated);
    activated(workspace.activeClient);
}
