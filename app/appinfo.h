#pragma once

// Application title, version and the one contact setting of the help text.
inline constexpr char kAppTitle[] = "Tavrel 2";
inline constexpr int kVersionMajor = 0;
inline constexpr int kVersionMinor = 9;
inline constexpr int kVersionRevision = 6;
inline constexpr char kContactAddress[] = "the Tavrel 2 issue tracker <issues@tavrel.invalid>";
