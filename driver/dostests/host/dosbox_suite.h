// A googletest suite whose tests all read one DOSBox session: the scenarios
// of the suite are batched into one run, made once before the first test.
#pragma once
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <type_traits>
#include <utility>

#include "dosbox_session.h"
#include "dostest_support.h"

template <typename Scenario, typename = void>
struct RunsItsOwnSession : std::false_type {};
template <typename Scenario>
struct RunsItsOwnSession<Scenario, std::void_t<decltype(Scenario::run(std::declval<dosbox::Session&>()))>>
    : std::true_type {};

// Scenario::prepare(dosbox::Session&) adds the files and batch lines; a
// scenario that needs more than a headless run of them (a display, events
// from outside) also has Scenario::run(dosbox::Session&), which runs it.
// Fixtures derived from one suite share its session, which lives until the
// program ends.
template <typename Scenario, typename Base = testing::Test>
class DosBoxSuite : public Base {
protected:
    static void SetUpTestSuite() {
        if (session_)
            return;
        session_ = std::make_unique<dosbox::Session>();
        addDriverAndTools(*session_);
        Scenario::prepare(*session_);
        if constexpr (RunsItsOwnSession<Scenario>::value)
            outcome_ = Scenario::run(*session_);
        else
            outcome_ = session_->run();
        std::cout << "[ figure ] DOSBox session: " << outcome_.seconds << " s\n";
    }

    void SetUp() override {
        ASSERT_TRUE(outcome_.finished) << "DOSBox did not finish in time; its log:\n" << outcome_.log;
    }

    static const dosbox::Session& session() { return *session_; }
    static const dosbox::SessionResult& outcome() { return outcome_; }
    static std::string file(const std::string& dosName) {
        return session_->readFile(dosName).value_or("<no " + dosName + ">");
    }

private:
    static inline std::unique_ptr<dosbox::Session> session_;
    static inline dosbox::SessionResult outcome_;
};
