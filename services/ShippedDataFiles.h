// The data files as the program is installed with them (resources/config2.xml and
// resources/Project.xml, taken into the program when it is built): what the program goes on
// with when the user's own file cannot be read.
#pragma once

// The options as installed, plain XML (SetDefaults "1": the first load applies the defaults).
const char* ShippedOptionsText();
// The project as installed, plain XML: the root "Project Folders" with NEW DOWNLOADS.
const char* ShippedProjectText();
