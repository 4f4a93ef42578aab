// PENDING: the map filter's texts (MAPFILT_TEXT of the front-end configuration)
// are not kept until the map filter screen is built; the line is skipped.
#pragma once

struct Parser;

void ReadMapFilterText(Parser* parser);
