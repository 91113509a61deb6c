# Set-up and everyday commands. Everything the build needs comes from Debian's packages.
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
PACKAGES   := build-essential cmake ninja-build qt6-base-dev qt6-svg-dev xvfb xauth xdotool x11-apps clang libclang-rt-14-dev locales poppler-utils

# Locales the tests run the programs under (a decimal comma, digits of another script).
LOCALES    := de_DE.UTF-8 fa_IR.UTF-8 en_US.UTF-8 es_ES.UTF-8

.PHONY: all deps deps-locales build run test test-asan test-tsan bench fuzz install clean

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -z "$$missing" ]; then exit 0; fi; \
	if [ "$$(id -u)" -ne 0 ]; then \
	    echo "Missing packages:" $$missing; \
	    echo "Run as root: apt-get update && apt-get install -y" $$missing; exit 1; fi; \
	echo "Installing:" $$missing; \
	export DEBIAN_FRONTEND=noninteractive; \
	apt-get install -y --no-install-recommends $$missing >/dev/null 2>&1 || \
	    { apt-get update && apt-get install -y --no-install-recommends $$missing; }
	@$(MAKE) --no-print-directory deps-locales

# Generates the missing locales as root; elsewhere says how, and the tests that need them skip.
deps-locales:
	@missing=$$(for l in $(LOCALES); do \
	    short=$$(echo $$l | sed 's/UTF-8/utf8/'); locale -a 2>/dev/null | grep -qx "$$short" || echo $$l; done); \
	if [ -z "$$missing" ]; then exit 0; fi; \
	if [ "$$(id -u)" -ne 0 ] || ! command -v locale-gen >/dev/null; then \
	    echo "Locales the tests need are missing:" $$missing; \
	    echo "As root: add them to /etc/locale.gen (e.g. 'de_DE.UTF-8 UTF-8') and run locale-gen"; exit 0; fi; \
	for l in $$missing; do \
	    if grep -q "^# *$$l UTF-8" /etc/locale.gen; then sed -i "s/^# *$$l UTF-8/$$l UTF-8/" /etc/locale.gen; \
	    elif ! grep -q "^$$l UTF-8" /etc/locale.gen; then echo "$$l UTF-8" >> /etc/locale.gen; fi; done; \
	echo "Generating locales:" $$missing; locale-gen >/dev/null

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@reason=""; \
	if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	    reason="No display available (neither DISPLAY nor WAYLAND_DISPLAY is set)"; \
	elif [ -z "$$WAYLAND_DISPLAY" ] && ! timeout 10 xdotool getdisplaygeometry >/dev/null 2>&1; then \
	    reason="The display $$DISPLAY cannot be reached"; fi; \
	if [ -n "$$reason" ]; then \
	    echo "$$reason: rendering the arena example instead."; \
	    ./$(BUILD)/app/splmap examples/arena.ini --band 1000 --map --legend --png $(BUILD)/arena.png && \
	    echo "The arena design's side view with its 1000 Hz map is in $(BUILD)/arena.png"; \
	else ./$(BUILD)/app/splmapping; fi

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DWITH_SANITIZERS=ON

test-asan: deps $(ASAN_BUILD)/build.ninja
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
	    LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --output-on-failure -j $(JOBS)

# The tests that compute maps on several threads, and only they, under ThreadSanitizer (clang's runtime).
TSAN_TESTS := tst_parallel_rows tst_cell_level tst_point_painting tst_level_grid tst_spl_session tst_coverage_session tst_auto_splay tst_auto_splay_session tst_live_map tst_recovery_copy tst_probe_session tst_worker_job tst_map_grid tst_map_painting tst_map_rotation
$(TSAN_BUILD)/build.ninja: | deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	    -DWITH_THREAD_SANITIZER=ON

test-tsan: deps $(TSAN_BUILD)/build.ninja
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target $(TSAN_TESTS)
	cd $(TSAN_BUILD) && QT_QPA_PLATFORM=offscreen \
	    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp" \
	    ctest --output-on-failure -j $(JOBS) -R '^($(shell echo $(TSAN_TESTS) | tr ' ' '|'))$$'

# The whole map run again on two cores and on one, as on a small laptop, and the box-by-box map on two:
# medians of BENCH_MEDIAN runs, and the probes' figures on two. The batch tool's processes are timed on two
# cores. Each figure a benchmark holds against a goal ends up in the table printed last.
BENCH_MEDIAN ?= 5
BENCH_LOG := $(BUILD)/bench-figures.txt
bench: build
	@rm -f $(BENCH_LOG)
	@set -e; run() { QT_QPA_PLATFORM=offscreen "$$@" > $(BUILD)/bench-run.txt 2>&1 || { cat $(BUILD)/bench-run.txt; exit 1; }; \
	    cat $(BUILD)/bench-run.txt; grep '^FIGURE|' $(BUILD)/bench-run.txt >> $(BENCH_LOG) || true; }; \
	for b in $(BUILD)/bench/bench_*; do \
	    [ -f "$$b" ] && [ -x "$$b" ] || continue; case "$$(basename $$b)" in bench_process|bench_probes) continue;; esac; \
	    echo "== $$(basename $$b)"; run "$$b"; done; \
	for cpus in 0,1 0; do echo "== bench_spl on cores $$cpus"; \
	    run taskset -c $$cpus $(BUILD)/bench/bench_spl -median $(BENCH_MEDIAN) \
	        compute computeOneThread cellsAgainstFloor wholeRun liveMapFrame; done; \
	echo "== bench_field on cores 0,1"; run taskset -c 0,1 $(BUILD)/bench/bench_field -median $(BENCH_MEDIAN); \
	echo "== bench_probes on cores 0,1"; run taskset -c 0,1 $(BUILD)/bench/bench_probes -median $(BENCH_MEDIAN); \
	echo "== bench_process on cores 0,1"; run taskset -c 0,1 $(BUILD)/bench/bench_process
	@echo "== figures"; sed 's/^FIGURE|//' $(BENCH_LOG) | column -t -s '|' -N 'cores,figure,measured,goal,ratio,'

# Fuzzes each target for FUZZ_SECONDS: the INI store and the project loader, the box-type reader, the batch
# tool's command line. New inputs stay in $(FUZZ_BUILD)/corpus/<target>, any crash in $(FUZZ_BUILD).
FUZZ_TARGETS := fuzz_project_file fuzz_box_file fuzz_command_line
$(FUZZ_BUILD)/build.ninja: | deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DWITH_FUZZER=ON

fuzz: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)
	@set -e; for target in $(FUZZ_TARGETS); do \
	    echo "== $$target"; mkdir -p $(FUZZ_BUILD)/corpus/$$target; \
	    ./$(FUZZ_BUILD)/tests/fuzz/$$target -max_total_time=$(FUZZ_SECONDS) -max_len=8192 -timeout=10 \
	        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/$$target- \
	        $(FUZZ_BUILD)/corpus/$$target tests/fuzz/corpus/$$target; done

PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)
	@# The desktop's menu and icon caches, where the desktop has them.
	@if command -v update-desktop-database >/dev/null; then update-desktop-database -q $(PREFIX)/share/applications; fi
	@if command -v gtk-update-icon-cache >/dev/null; then gtk-update-icon-cache -q -t $(PREFIX)/share/icons/hicolor; fi

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
