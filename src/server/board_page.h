// The board as one plain HTML page, readable without JavaScript.
#pragma once

#include <string>
#include <vector>

#include "server/store.h"

// The page with one table per stage (boards[0] is stage 1); every name is escaped. With
// watch_links (the browser page is served too), each run links to it playing that run.
std::string board_page_html(const std::vector<std::vector<BoardEntry>>& boards,
                            bool watch_links = false);

// Text with &, <, >, " and ' written as entities.
std::string escape_html(const std::string& text);
