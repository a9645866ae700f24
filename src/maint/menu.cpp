// The menu engine shared by the main menu and the dictionary menu.
#include "maint/maint.h"
#include "platform/platform.h"

namespace ej {

namespace {

// A colour attribute replaces the whole display attribute on this console,
// reverse video included; a terminal that only changes the colour would keep
// the band of the item selected before, so the attribute is reset first.
void draw_item(const Menu& menu, int item, int attr) {
    con_attribute(attr_normal);
    con_attribute_code(attr);
    con_cursor(menu.column, menu.first_row + item * menu.row_step);
    con_printf("%s", menu.items[item]);
}

}  // namespace

int run_menu(Menu menu) {
    con_attribute_code(menu.normal_attr);
    for (int i = 0; i < menu.item_count; ++i) {
        con_cursor(menu.column, menu.first_row + i * menu.row_step);
        con_printf("%s", menu.items[i]);
    }
    int selected = 0;
    draw_item(menu, selected, menu.select_attr);
    for (;;) {
        con_flush();
        int key = key_read();
        int before = selected;
        if (key == key_return) {
            con_attribute_code(0);
            return selected;
        }
        if (key == key_escape) {
            con_attribute_code(37);
            return -1;
        }
        if (key == key_down) {
            selected = selected + 1 < menu.item_count ? selected + 1 : 0;
        } else if (key == key_up) {
            selected = selected > 0 ? selected - 1 : menu.item_count - 1;
        } else if (key >= '1' && key < '1' + menu.item_count) {
            selected = key - '1';
        } else {
            con_putc(7);
        }
        draw_item(menu, before, menu.normal_attr);
        draw_item(menu, selected, menu.select_attr);
    }
}

void draw_frame(const char* help) {
    con_cursor(65, 1);
    con_attribute(attr_green);
    con_printf("%s", "翔文堂");
    con_cursor(12, 21);
    con_attribute(attr_yellow);
    con_printf("%s", help);
}

}  // namespace ej
