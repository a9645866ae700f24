// A bare word code and category: the grammar-number check must refuse them.
bool f(const WordNode* w, const PhraseNode* n) {
    bool code = has_code(w, 79);
    bool category = n->category == 27;
    return code || category;
}
