#pragma once
// Message boxes answered by the test: each answer is taken from a queue
// (OK when none is left), and every message asked is recorded.

#include "frame/app_frame.h"
#include "frame/message_box.h"

#include <deque>
#include <string>
#include <vector>

namespace orvella::test {

struct AnsweredMessages {
    std::deque<int> answers;
    std::vector<std::string> messages;

    void Install(TAppFrame& frame)
    {
        frame.OnMessageBox = [this](const std::string& message, std::span<const TButtonKind>, int, int) {
            messages.push_back(message);
            if (answers.empty())
                return int(mrOk);
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        };
    }
};

}  // namespace orvella::test
