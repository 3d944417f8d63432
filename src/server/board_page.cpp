/*
 * Builds the board's page as one string, with a heading per stage and then either a table or a
 * line saying that there are no runs. The player's name is the one free text in it and goes
 * through escape_html(); the other values are numbers or times formatted from numbers.
 */
#include "server/board_page.h"

#include "server/board_api.h"

std::string escape_html(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Works through the input once, so the "&" of an entity just written is not escaped again:
    // "a&<" becomes "a&amp;&lt;".
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c; break;
        }
    }
    return out;
}

std::string board_page_html(const std::vector<std::vector<BoardEntry>>& boards,
                            bool watch_links) {
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>ノルポラン！ Boards</title>\n"
        "<style>body{font-family:sans-serif;margin:2em;}table{border-collapse:collapse;"
        "margin-bottom:2em;}td,th{padding:.2em .8em;text-align:left;}"
        "td.time{font-variant-numeric:tabular-nums;}</style>\n</head>\n<body>\n"
        "<h1>ノルポラン！ Boards</h1>\n"
        "<p>Every run here was played again by the server from its inputs before it was "
        "ranked. Each player's best run per stage; equal times rank by which came first.</p>\n";
    for (std::size_t index = 0; index < boards.size(); ++index) {
        // The position decides the stage number, so a stage without runs must still have its empty
        // list in boards.
        const std::string stage = std::to_string(index + 1);
        html += "<h2>Stage " + stage + "</h2>\n";
        if (boards[index].empty()) {
            html += "<p>No runs yet.</p>\n";
            continue;
        }
        // The Watch heading and the Watch cell in the rows hang on the same flag; they must change
        // together or the columns no longer line up.
        html += std::string("<table>\n<tr><th>Rank</th><th>Name</th><th>Time</th><th>Replay</th>") +
                (watch_links ? "<th>Watch</th>" : "") + "</tr>\n";
        for (const BoardEntry& entry : boards[index]) {
            const std::string run = std::to_string(entry.run_id);
            html += "<tr><td>" + std::to_string(entry.rank) + "</td><td>" +
                    escape_html(entry.name) + "</td><td class=\"time\">" +
                    format_tenths(entry.time_tenths) + "</td><td><a href=\"/api/v1/runs/" + run +
                    "/replay\">run " + run + "</a></td>" +
                    (watch_links ? "<td><a href=\"/index.html?watch=" + run + "\">watch</a></td>"
                                 : "") +
                    "</tr>\n";
        }
        html += "</table>\n";
    }
    html += "</body>\n</html>\n";
    return html;
}
