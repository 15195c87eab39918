#pragma once

// Fills every seam of the lower units with the real forms of the program; called once at start-up.
void WireSeams();
