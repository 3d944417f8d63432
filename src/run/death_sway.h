// The sideways sway of a hero that has lost its last hit point.
#pragma once

// How far the hero moves right in the death pass counted by death_timer: the cosine of
// death_timer * 3.1415 / 180 * 3, the very double that glibc's cos gives, for every timer a
// death sequence reaches. From a table rather than the C library, whose last bit differs
// between systems, so that a run traces and replays the same everywhere.
double death_sway(int death_timer);
