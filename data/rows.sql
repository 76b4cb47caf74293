-- The rows supplied with every new data.orvex. The dictionary rows come from dictionary/*.tsv.

-- An office day: working hours 08:00 to 17:00, idle after 5 minutes, activities of 10 seconds or
-- more, an upload every minute and a settings download every hour. The server replaces all of these
-- at the first sign-in.
INSERT INTO settings (porc, focus_interval, change_act_after, min_act_length, inactivity_after,
                      dwnl_set_interval, send_act_interval, wait_after_error, rest_timeout,
                      user_jazyk, prac_cas_od, prac_cas_do, cut_after_praccas, server_url, ca_file)
VALUES (1, 1, 3, 10, 300, 3600, 60, 60, 10, 'English', 28800, 61200, 0, 'https://127.0.0.1:8443', '');

-- Nobody signed in yet.
INSERT INTO credentials (porc, kodf, login, orvexkey) VALUES (1, '', '', '');

INSERT INTO languages (jazyk) VALUES ('English'), ('Slovenčina'), ('Čeština'), ('Deutsch');
