-- The tables of data.orvex. The agent reads `settings` by column name, and `credentials` and
-- `dictionary` by column position, so their column order below is part of the format: add columns
-- only at the end.

-- One row, porc 1. Positions 1 to 12 are the settings the server sends (durations in seconds,
-- working hours as the second of the day); 13 and 14 say where the server is.
CREATE TABLE settings (
    porc              INTEGER PRIMARY KEY,
    focus_interval    INTEGER NOT NULL DEFAULT 0,
    change_act_after  INTEGER NOT NULL DEFAULT 0,
    min_act_length    INTEGER NOT NULL DEFAULT 0,
    inactivity_after  INTEGER NOT NULL DEFAULT 0,
    dwnl_set_interval INTEGER NOT NULL DEFAULT 0,
    send_act_interval INTEGER NOT NULL DEFAULT 0,
    wait_after_error  INTEGER NOT NULL DEFAULT 0,
    rest_timeout      INTEGER NOT NULL DEFAULT 0,
    user_jazyk        TEXT    NOT NULL DEFAULT '',
    prac_cas_od       INTEGER NOT NULL DEFAULT 0,
    prac_cas_do       INTEGER NOT NULL DEFAULT 0,
    cut_after_praccas INTEGER NOT NULL DEFAULT 0,
    server_url        TEXT    NOT NULL DEFAULT '',
    ca_file           TEXT    NOT NULL DEFAULT ''
);

-- One row, porc 1. The personal key is stored sealed under this machine's sealing key.
CREATE TABLE credentials (
    porc     INTEGER PRIMARY KEY,
    kodf     TEXT NOT NULL DEFAULT '',
    login    TEXT NOT NULL DEFAULT '',
    orvexkey TEXT NOT NULL DEFAULT ''
);

-- One row per recorded activity. `sent` is '' until the row is uploaded, then the upload's
-- date-time text. `rest_c` is "kodf|login|" followed by the sealed personal key.
CREATE TABLE activities (
    porc       INTEGER PRIMARY KEY AUTOINCREMENT,
    typ        INTEGER NOT NULL,
    start      TEXT    NOT NULL,
    stop       TEXT    NOT NULL,
    unix_start INTEGER NOT NULL,
    unix_stop  INTEGER NOT NULL,
    sent       TEXT    NOT NULL DEFAULT '',
    nazov      TEXT    NOT NULL,
    app_name   TEXT    NOT NULL,
    rest_c     TEXT    NOT NULL
);

-- The next row to upload is the first entry of this index, however many uploaded rows the table
-- holds before sign-out deletes them.
CREATE INDEX activities_unsent ON activities (porc) WHERE sent = '';

-- A day's rows for the user's view of the day, however many days the table holds.
CREATE INDEX activities_by_start ON activities (unix_start);

CREATE TABLE languages (
    jazyk TEXT PRIMARY KEY
);

-- One row per language: `jazyk` at position 0, then the 57 texts of the user interface at the
-- positions the agent reads, each column named after what it feeds. Positions 44 and 45 (the first dot
-- while the desktop cannot be recorded) came later, and 46 to 57 (the user's view of the day) later
-- still: a file made before has none of them, and the agent shows its own English texts in their place.
CREATE TABLE dictionary (
    jazyk                  TEXT PRIMARY KEY,
    LabelLang              TEXT NOT NULL,
    LabelCompany           TEXT NOT NULL,
    LabelLogin             TEXT NOT NULL,
    LabelOrvexKey          TEXT NOT NULL,
    LoginButton1           TEXT NOT NULL,
    LabelMonitoringNadpis  TEXT NOT NULL,
    ButtonOdhlasit         TEXT NOT NULL,
    ButtonSkryt            TEXT NOT NULL,
    preklad_g1_green       TEXT NOT NULL,
    preklad_g1_orange      TEXT NOT NULL,
    preklad_g1_silver      TEXT NOT NULL,
    preklad_g2_ok1         TEXT NOT NULL,
    preklad_g2_ok2         TEXT NOT NULL,
    preklad_g2_ok3         TEXT NOT NULL,
    preklad_g2_ok4         TEXT NOT NULL,
    preklad_g2_nok1        TEXT NOT NULL,
    preklad_g2_nok2        TEXT NOT NULL,
    preklad_g2_nok3        TEXT NOT NULL,
    preklad_g2_nok4        TEXT NOT NULL,
    preklad_g2_nok5        TEXT NOT NULL,
    preklad_g2_nok6        TEXT NOT NULL,
    preklad_g2_nok7        TEXT NOT NULL,
    preklad_g2_nok8        TEXT NOT NULL,
    preklad_g2_nok9        TEXT NOT NULL,
    preklad_g2_nok10       TEXT NOT NULL,
    preklad_g2_nok11       TEXT NOT NULL,
    preklad_g2_nok12       TEXT NOT NULL,
    preklad_memoL1_green   TEXT NOT NULL,
    preklad_memoL1_orange  TEXT NOT NULL,
    preklad_memoL1_silver  TEXT NOT NULL,
    preklad_memoL2_ok      TEXT NOT NULL,
    preklad_memoL2_problem TEXT NOT NULL,
    memo1_line3            TEXT NOT NULL,
    preklad_lastact_error  TEXT NOT NULL,
    TrayShow1              TEXT NOT NULL,
    TrayExit1              TEXT NOT NULL,
    preklad_please_update  TEXT NOT NULL,
    preklad_g1_blue        TEXT NOT NULL,
    preklad_g2_blue        TEXT NOT NULL,
    Pause2                 TEXT NOT NULL,
    Pause1                 TEXT NOT NULL,
    pause_minutes          TEXT NOT NULL,
    Resume1                TEXT NOT NULL,
    preklad_g1_red         TEXT NOT NULL,
    preklad_memoL1_red     TEXT NOT NULL,
    your_day               TEXT NOT NULL,
    day_start              TEXT NOT NULL,
    day_stop               TEXT NOT NULL,
    day_length             TEXT NOT NULL,
    day_program            TEXT NOT NULL,
    day_title              TEXT NOT NULL,
    day_server             TEXT NOT NULL,
    day_sent               TEXT NOT NULL,
    day_waiting            TEXT NOT NULL,
    day_share              TEXT NOT NULL,
    day_total              TEXT NOT NULL,
    day_nothing            TEXT NOT NULL
);
