# Front door. `make run` builds the optimised benchmark and runs it; `make test` builds everything
# and runs every test. `make run`, `make install` and `make package` build the program alone (preset
# release, in build-release/), so they need none of the tests' packages. Before CMake runs, `deps`
# checks that the Debian packages the goals need are installed (tools/packages/check; as root it
# installs them); DEPS=no skips it.
PRESET ?= default
BUILD_DIR := build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE_DIR := build-release
PREFIX ?= /usr/local
DESTDIR ?=

DEPS ?= yes

.PHONY: all build run test sanitize-test bench clean configure release install package deps

all: build

# Running and packaging need the group run of tools/packages/packages.txt; any other goal builds the
# tests and benchmarks too, which need the group test as well.
ifeq ($(filter-out run release install package,$(or $(MAKECMDGOALS),all)),)
DEPS_GROUPS := run
else
DEPS_GROUPS := run test
endif

deps:
ifneq ($(DEPS),no)
	@VELKRA_GOAL='$(or $(MAKECMDGOALS),all)' tools/packages/check $(DEPS_GROUPS)
endif

$(BUILD_DIR)/build.ninja: | deps
	cmake --preset $(PRESET)

configure: $(BUILD_DIR)/build.ninja

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

run: release
	./$(RELEASE_DIR)/velkra

test: build
	ctest --preset $(PRESET) -j $(JOBS)

$(RELEASE_DIR)/build.ninja: | deps
	cmake --preset release

release: $(RELEASE_DIR)/build.ninja
	cmake --build --preset release -j $(JOBS) --target velkra

install: release
	DESTDIR="$(DESTDIR)" cmake --install $(RELEASE_DIR) --prefix "$(PREFIX)"

# velkra_X.Y.Z_<arch>.deb in build-release/, installing into /usr.
package: release
	cd $(RELEASE_DIR) && cpack -G DEB

sanitize-test: deps
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

bench: build
	@for b in $(BUILD_DIR)/benchmarks/*_bench; do echo "== $$b"; $$b; done
	@echo "== full run"; bash benchmarks/fullrun.sh $(BUILD_DIR)
	@echo "== run in a tmux pane"; bash benchmarks/paneRun.sh $(BUILD_DIR)/velkra
	@echo "== repeated runs"; bash benchmarks/spread.sh $(BUILD_DIR)
	@echo "== code placement"; JOBS=$(JOBS) bash benchmarks/codeShift.sh $(BUILD_DIR)
	@echo "== packagers' flags"; JOBS=$(JOBS) bash benchmarks/buildFlags.sh $(BUILD_DIR)/buildFlags
	@echo "== compare"; bash benchmarks/compare.sh $(BUILD_DIR)
	@echo "== warnings"; bash benchmarks/warnings.sh $(BUILD_DIR)
	@echo "== copies"; bash benchmarks/copies.sh $(BUILD_DIR)

clean:
	rm -rf build build-debug build-sanitize build-clang build-fuzz build-release
