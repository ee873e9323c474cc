#pragma once

// The build-level signature that the program file carries: vendor, revision,
// date, empty further fields and the description.
const char *BldLevelSignature();

// The two web sites of the info page's link buttons.
extern const char *const kWebSite1;
extern const char *const kWebSite2;
