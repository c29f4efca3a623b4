// check [--repair]: the raw device read through the plain layout, each
// mirrored layout's words compared, and with --repair the dual-bank words
// that one bank can still vouch for written back through the library.
//
// Which layout: the one --mode names. The device does not tell which
// layout it is kept in, and words healthy in one layout differ in another
// (a plain image's words seldom look mirrored), so without --mode check
// refuses, as --repair does, rather than report damage that is none. The
// plain layout keeps one copy of every byte: nothing there can differ.
// The single-bank mirrored layout keeps no third copy that could tell
// which of two differing copies is right, so its words are never repaired.
#include <functional>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "commands.h"
#include "copy_scan.h"
#include "documents.h"
#include "errors.h"
#include "json_text.h"
#include "library_calls.h"
#include "output.h"
#include "progress.h"

namespace sramctl {

namespace {

// The mode the repair writes in: both banks, read back and compared.
constexpr uint8_t repair_mode = SRAM_MODE_DUAL | SRAM_MODE_DIRECT | SRAM_MODE_VERIFY;
// One damaged word of one layout, as check reports it.
struct finding {
    uint32_t offset;
    std::string what;                  // "copies differ", "banks differ", ...
    std::vector<mirrored_word> copies; // of each bank
    std::optional<uint16_t> repair;    // the value a repair writes
    std::string outcome;               // after --repair
};

// Calls take with each damaged word as it is found. The plain layout keeps
// one copy of everything, so nothing there can differ.
void each_damaged_word(razaziz_layout l, const std::vector<uint8_t> &device,
                       const std::function<void(finding)> &take) {
    switch (l) {
    case RAZAZIZ_LAYOUT_PLAIN:
        break;
    case RAZAZIZ_LAYOUT_MIRRORED:
        scan_mirror_layout(device, [&](const copy_finding &f) {
            take({f.offset, "copies differ", {f.word}, std::nullopt, ""});
        });
        break;
    case RAZAZIZ_LAYOUT_DUAL:
        scan_dual_layout(device, [&](const bank_finding &f) {
            take({f.offset, describe(f), {f.bank_a, f.bank_b}, repair_value(f), ""});
        });
        break;
    }
}

// Why a finding without a repair value stays: one bank gives no third
// copy, and two banks vouch for a value only when exactly one agrees.
std::string why_not_repairable(const finding &f) {
    if (f.copies.size() == 1)
        return "not repaired: nothing tells which copy is right";
    return f.copies[0].copies_agree() ? "not repaired: both banks hold agreeing copies"
                                      : "not repaired: no bank holds agreeing copies";
}

// What check found in its layout, told word by word as it goes, so that
// only the --json document holds the words.
struct layout_report {
    razaziz_layout checked;
    bool with_repair;
    bool json; // the words go into words, else out as text
    size_t found = 0;
    size_t repaired = 0;
    size_t left = 0;
    bool configured = false; // for the repair's writes
    json_list words = json_list();
};

void repair(layout_report &report, finding &f) {
    if (!f.repair) {
        f.outcome = why_not_repairable(f);
        return;
    }
    if (!report.configured && vem_sram_access(repair_mode) == RAZAZIZ_FAILED_BYTE)
        throw call_failed("vem_sram_access", RAZAZIZ_FAILED_BYTE);
    report.configured = true;
    if (vem_sram_writeword(f.offset, *f.repair) == RAZAZIZ_FAILED_BYTE) {
        f.outcome =
            fmt::format("not repaired: vem_sram_writeword returned {}", RAZAZIZ_FAILED_BYTE);
    } else {
        f.outcome = fmt::format("repaired: 0x{:04x} written to both banks", *f.repair);
        ++report.repaired;
    }
}

json_object json_of(const finding &f) {
    json_list copies;
    for (const mirrored_word &w : f.copies)
        copies.push(json_list().push(w.copy1).push(w.copy2));
    json_object word;
    word.add("offset", f.offset).add("finding", f.what).add("copies", copies);
    if (!f.outcome.empty())
        word.add("outcome", f.outcome);
    return word;
}

void take_finding(layout_report &report, finding f) {
    ++report.found;
    if (report.with_repair)
        repair(report, f);
    if (report.json)
        report.words.push(json_of(f));
    else
        print("{}: {}{}{}\n", layout_name(report.checked), finding_text(f.offset, f.what, f.copies),
              f.outcome.empty() ? "" : "; ", f.outcome);
}

razaziz_layout layout_to_check(const context &ctx, bool with_repair) {
    if (!ctx.mode_given)
        throw bad_input(
            fmt::format("check{} needs the layout the device is kept in: --mode "
                        "mirror or --mode dual{}",
                        with_repair ? " --repair" : "",
                        with_repair ? "" : " (--mode plain: one copy, nothing to compare)"));
    const razaziz_layout l = razaziz_layout_of(ctx.mode);
    if (with_repair && !razaziz_layout_is_mirrored(l))
        throw bad_input("check --repair mends the copies of the mirrored layouts: give --mode "
                        "mirror or --mode dual");
    return l;
}

void print_summary(const layout_report &r) {
    const char *name = layout_name(r.checked);
    if (r.with_repair)
        print("{}: {} found, {} repaired, {} left\n", name, r.found, r.repaired, r.left);
    else if (!razaziz_layout_is_mirrored(r.checked))
        print("{}: one copy of every byte, nothing to compare\n", name);
    else if (r.found == 0)
        print("{}: no differing copies or banks\n", name);
    else
        print("{}: {} damaged word{}\n", name, r.found, r.found == 1 ? "" : "s");
}

// One copy of the device's bytes at a time: the scan's, dropped before a
// repair's reading again.
layout_report check_layout(razaziz_layout l, bool with_repair, bool json, progress &meter) {
    layout_report report{l, with_repair, json};
    if (razaziz_layout_is_mirrored(l))
        each_damaged_word(l, read_raw_device(&meter),
                          [&](finding f) { take_finding(report, std::move(f)); });
    report.left = report.found;
    if (with_repair && report.found != 0) {
        // Counted again on the device, so a repair that did not hold shows.
        report.left = 0;
        each_damaged_word(l, read_raw_device(&meter, "reading the device again"),
                          [&](const finding &) { ++report.left; });
    }
    return report;
}

json_object check_fields(const layout_report &r) {
    return json_object().add("layouts", json_list().push(json_object()
                                                             .add("layout", layout_name(r.checked))
                                                             .add("words", r.words)
                                                             .add("repaired", r.repaired)
                                                             .add("left", r.left)));
}

int run_check(const context &ctx, bool with_repair) {
    const razaziz_layout l = layout_to_check(ctx, with_repair);
    progress meter("check", ctx.progress);
    select_device(ctx.device, ctx.use);
    const layout_report report = check_layout(l, with_repair, ctx.json, meter);
    if (ctx.json)
        ctx.document->add_fields(check_fields(report));
    else
        print_summary(report);
    return report.left == 0 ? exit_ok : exit_failed;
}

} // namespace

check_outcome check_document(razaziz_layout layout, bool with_repair, progress &meter) {
    const layout_report report = check_layout(layout, with_repair, true, meter);
    return {check_fields(report), report.left};
}

void add_check_command(command_line &line) {
    auto with_repair = std::make_shared<bool>(false);
    CLI::App *check =
        line.add(line.app(),
                 {"check",
                  "Report mirrored words whose copies differ and dual-bank words whose "
                  "banks differ, in the layout --mode names; exit status 1 when any is found",
                  device_use::reads, "--repair"},
                 [with_repair](const context &ctx) { return run_check(ctx, *with_repair); });
    check->add_flag("--repair", *with_repair,
                    "Write back the value of the one bank that holds two agreeing copies");
}

} // namespace sramctl
