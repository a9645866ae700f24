// A small model of the PC-9801 console for unit tests: it reads the bytes
// the program wrote (as captured by console_capture) and keeps what an 80x25
// screen would show, with the display attribute of every cell.
#pragma once

#include <string>
#include <vector>

namespace ej::test {

struct VirtualScreen {
    static constexpr int columns = 80;
    static constexpr int rows = 25;

    struct Cell {
        std::string text = " ";  // one byte, or both bytes of a double-byte character
        int attr = 0;
        bool continuation = false;  // second column of a double-byte character
    };

    std::vector<Cell> cells = std::vector<Cell>(columns * rows);
    int row = 1, column = 1;  // the cursor, from 1
    int saved_row = 1, saved_column = 1;
    int attr = 0;
    int bells = 0;
    bool cursor_shown = true;

    Cell& at(int r, int c) { return cells[(r - 1) * columns + (c - 1)]; }

    void clear_cells(int from, int to) {
        for (int i = from; i < to && i < columns * rows; ++i) cells[i] = Cell{};
    }

    void put(const std::string& text, int width) {
        if (row < 1 || row > rows || column < 1 || column > columns) return;
        Cell& cell = at(row, column);
        cell.text = text;
        cell.attr = attr;
        cell.continuation = false;
        if (width == 2 && column < columns) {
            Cell& next = at(row, column + 1);
            next.text = "";
            next.attr = attr;
            next.continuation = true;
        }
        column += width;
    }

    void escape(const std::string& body) {
        // body is what follows ESC '[' up to and including the final byte
        char final = body.back();
        std::string params;
        bool private_mode = !body.empty() && body[0] == '>';
        for (char c : body.substr(private_mode ? 1 : 0, body.size() - (private_mode ? 2 : 1)))
            if (c != ' ') params += c;
        std::vector<int> numbers;
        std::string current;
        for (char c : params + ";") {
            if (c == ';') {
                numbers.push_back(current.empty() ? 0 : std::stoi(current));
                current.clear();
            } else {
                current += c;
            }
        }
        if (private_mode) {
            if (numbers[0] == 5) cursor_shown = final == 'l';
            return;
        }
        switch (final) {
            case 'H':
                row = numbers.size() > 0 && numbers[0] ? numbers[0] : 1;
                column = numbers.size() > 1 && numbers[1] ? numbers[1] : 1;
                break;
            case 'J':
                if (numbers[0] == 2) {
                    clear_cells(0, columns * rows);
                    row = column = 1;
                } else {
                    clear_cells((row - 1) * columns + (column - 1), columns * rows);
                }
                break;
            case 'K':
                if (numbers[0] == 2) clear_cells((row - 1) * columns, row * columns);
                break;
            case 'm':
                for (int n : numbers) attr = n;
                break;
            case 's':
                saved_row = row;
                saved_column = column;
                break;
            case 'u':
                row = saved_row;
                column = saved_column;
                break;
        }
    }

    void feed(const std::string& bytes) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            unsigned char b = static_cast<unsigned char>(bytes[i]);
            if (b == 27 && i + 1 < bytes.size() && bytes[i + 1] == '[') {
                std::size_t j = i + 2;
                while (j < bytes.size() && !((bytes[j] >= 'A' && bytes[j] <= 'Z') ||
                                             (bytes[j] >= 'a' && bytes[j] <= 'z')))
                    ++j;
                if (j >= bytes.size()) return;
                escape(bytes.substr(i + 2, j - i - 1));
                i = j;
            } else if (b == 7) {
                ++bells;
            } else if (b == '\n') {
                ++row;
                column = 1;
            } else if (b == '\r') {
                column = 1;
            } else if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) {
                if (i + 1 >= bytes.size()) return;
                put(bytes.substr(i, 2), 2);
                ++i;
            } else if (b >= 0x20) {
                put(bytes.substr(i, 1), 1);
            }
        }
    }

    // The text of columns [from, from + width) of a row, in Shift-JIS bytes.
    std::string text(int r, int from = 1, int width = columns) {
        std::string s;
        for (int c = from; c < from + width && c <= columns; ++c) s += at(r, c).text;
        return s;
    }
    // The row's text with trailing blanks removed.
    std::string line(int r) {
        std::string s = text(r);
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    // Where the text first appears on the screen: row * 100 + column, or 0.
    int find(const std::string& needle) {
        for (int r = 1; r <= rows; ++r) {
            std::string s;
            std::vector<int> column_of;
            for (int c = 1; c <= columns; ++c) {
                for (std::size_t k = 0; k < at(r, c).text.size(); ++k) column_of.push_back(c);
                s += at(r, c).text;
            }
            std::size_t p = s.find(needle);
            if (p != std::string::npos) return r * 100 + column_of[p];
        }
        return 0;
    }
};

}  // namespace ej::test
