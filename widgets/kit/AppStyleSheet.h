#pragma once

// Builds the application stylesheet from the six stylesheet files next to the
// program, fills the theme colour into their placeholders, installs it on the
// application and lets every colour adapter adjust itself. GUI thread only.
void rebuildStyleSheet();
