#pragma once

// The share-moment panel's template: the final board and the score on a card that is what gets
// shared, the share button below it, a tap outside to close.
class ShareMomentTemplate {
public:
    static void Register();

    ShareMomentTemplate() = delete;
};
