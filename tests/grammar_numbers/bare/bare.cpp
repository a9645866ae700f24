// A bare word code and category: the grammar-number check must refuse them.
bool f(const WordNode* w, const PhraseNode* n) {
    return has_code(w, 79) ||
           n->category == 27;
}
