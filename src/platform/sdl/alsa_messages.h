#pragma once
// ALSA's own error lines ("ALSA lib confmisc.c:855:(parse_card) cannot find card '0'"
// and the like) go straight to stderr when SDL probes a machine with no sound card,
// ahead of the one line that says what is wrong. ALSA lets a program install its own
// error handler; SDL loads the library at run time and installs none, so the port
// installs one that drops them before SDL's audio starts. SDL's own error text, which
// names the failure, still reaches tarn's line and the log.

// Quiets ALSA's error lines if the library is there; does nothing otherwise.
void quietAlsaMessages();
