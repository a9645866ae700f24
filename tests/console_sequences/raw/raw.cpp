// A raw console sequence outside the platform layer: the check must refuse it.
void clear() {
    con_printf("%c[2J", 27);
}
