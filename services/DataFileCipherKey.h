// The pass phrase from which the cipher key of the enciphered data files (Download.cfg,
// Project.cfg, config2.cfg) is made. The import wizard, which links none of the program's
// libraries, reads it here too, to tell a project file from other bytes.
#pragma once

inline constexpr char kDataFileCipherPhrase[] = "quarrelsomebutterflyparadigms77";
// The cipher's key and block length in bytes.
inline constexpr int kDataFileCipherBlock = 32;
