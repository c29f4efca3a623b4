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
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "commands.h"
#include "copy_scan.h"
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

struct layout_report {
    razaziz_layout checked;
    std::vector<finding> findings;
    size_t repaired = 0;
    size_t left = 0;
};

// The plain layout keeps one copy of everything, so nothing there can differ.
std::vector<finding> find_damage(razaziz_layout l, const std::vector<uint8_t> &device) {
    std::vector<finding> found;
    switch (l) {
    case RAZAZIZ_LAYOUT_PLAIN:
        break;
    case RAZAZIZ_LAYOUT_MIRRORED:
        for (const copy_finding &f : scan_mirror_layout(device))
            found.push_back({f.offset, "copies differ", {f.word}, std::nullopt, ""});
        break;
    case RAZAZIZ_LAYOUT_DUAL:
        for (const bank_finding &f : scan_dual_layout(device))
            found.push_back({f.offset, describe(f), {f.bank_a, f.bank_b}, repair_value(f), ""});
        break;
    }
    return found;
}

// Why a finding without a repair value stays: one bank gives no third
// copy, and two banks vouch for a value only when exactly one agrees.
std::string why_not_repairable(const finding &f) {
    if (f.copies.size() == 1)
        return "not repaired: nothing tells which copy is right";
    return f.copies[0].copies_agree() ? "not repaired: both banks hold agreeing copies"
                                      : "not repaired: no bank holds agreeing copies";
}

void repair(layout_report &report, progress &meter) {
    bool configured = false;
    for (finding &f : report.findings) {
        if (!f.repair) {
            f.outcome = why_not_repairable(f);
            continue;
        }
        if (!configured && vem_sram_access(repair_mode) == RAZAZIZ_FAILED_BYTE)
            throw call_failed("vem_sram_access", RAZAZIZ_FAILED_BYTE);
        configured = true;
        if (vem_sram_writeword(f.offset, *f.repair) == RAZAZIZ_FAILED_BYTE) {
            f.outcome =
                fmt::format("not repaired: vem_sram_writeword returned {}", RAZAZIZ_FAILED_BYTE);
        } else {
            f.outcome = fmt::format("repaired: 0x{:04x} written to both banks", *f.repair);
            ++report.repaired;
        }
    }
    // Counted again on the device, so a repair that did not hold shows.
    report.left =
        find_damage(report.checked, read_raw_device(&meter, "reading the device again")).size();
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

void print_text(const layout_report &r, bool with_repair) {
    const char *name = layout_name(r.checked);
    for (const finding &f : r.findings)
        print("{}: {}{}{}\n", name, finding_text(f.offset, f.what, f.copies),
              f.outcome.empty() ? "" : "; ", f.outcome);
    if (with_repair)
        print("{}: {} found, {} repaired, {} left\n", name, r.findings.size(), r.repaired, r.left);
    else if (!razaziz_layout_is_mirrored(r.checked))
        print("{}: one copy of every byte, nothing to compare\n", name);
    else if (r.findings.empty())
        print("{}: no differing copies or banks\n", name);
    else
        print("{}: {} damaged word{}\n", name, r.findings.size(),
              r.findings.size() == 1 ? "" : "s");
}

json_object json_of(const layout_report &r) {
    json_list words;
    for (const finding &f : r.findings) {
        json_list copies;
        for (const mirrored_word &w : f.copies)
            copies.push(json_list().push(w.copy1).push(w.copy2));
        json_object word;
        word.add("offset", f.offset).add("finding", f.what).add("copies", copies);
        if (!f.outcome.empty())
            word.add("outcome", f.outcome);
        words.push(word);
    }
    return json_object()
        .add("layout", layout_name(r.checked))
        .add("words", words)
        .add("repaired", r.repaired)
        .add("left", r.left);
}

// The device's bytes are held only while they are scanned: a repair reads
// them again.
int run_check(const context &ctx, bool with_repair) {
    const razaziz_layout l = layout_to_check(ctx, with_repair);
    progress meter("check", ctx.progress);
    select_device(ctx.device, ctx.use);
    layout_report report{l, razaziz_layout_is_mirrored(l) ? find_damage(l, read_raw_device(&meter))
                                                          : std::vector<finding>{}};
    report.left = report.findings.size();
    if (with_repair)
        repair(report, meter);
    if (ctx.json)
        ctx.document->add("layouts", json_list().push(json_of(report)));
    else
        print_text(report, with_repair);
    return report.left == 0 ? exit_ok : exit_failed;
}

} // namespace

void add_check_command(command_line &line) {
    auto with_repair = std::make_shared<bool>(false);
    CLI::App *check =
        line.add(line.app(),
                 {"check",
                  "Report mirrored words whose copies differ and dual-bank words "
                  "whose banks differ; exit status 1 when any is found",
                  device_use::reads, "--repair"},
                 [with_repair](const context &ctx) { return run_check(ctx, *with_repair); });
    check->add_flag("--repair", *with_repair,
                    "Write back the value of the one bank that holds two agreeing copies");
}

} // namespace sramctl
