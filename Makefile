# Front door. `make run` builds the optimised benchmark and runs it; `make test` builds everything
# and runs every test. `make install` and `make package` build the program alone (preset release).
PRESET ?= default
BUILD_DIR := build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
RELEASE_DIR := build-release
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all build run test sanitize-test bench clean configure release install package

all: build

$(BUILD_DIR)/build.ninja:
	cmake --preset $(PRESET)

configure: $(BUILD_DIR)/build.ninja

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

run: configure
	cmake --build --preset $(PRESET) -j $(JOBS) --target velkra
	./$(BUILD_DIR)/velkra

test: build
	ctest --preset $(PRESET) -j $(JOBS)

$(RELEASE_DIR)/build.ninja:
	cmake --preset release

release: $(RELEASE_DIR)/build.ninja
	cmake --build --preset release -j $(JOBS) --target velkra

install: release
	DESTDIR="$(DESTDIR)" cmake --install $(RELEASE_DIR) --prefix "$(PREFIX)"

# velkra_X.Y.Z_<arch>.deb in build-release/, installing into /usr.
package: release
	cd $(RELEASE_DIR) && cpack -G DEB

sanitize-test:
	cmake --preset sanitize
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)

bench: build
	@for b in $(BUILD_DIR)/benchmarks/*_bench; do echo "== $$b"; $$b; done
	@echo "== full run"; bash benchmarks/fullrun.sh $(BUILD_DIR)
	@echo "== run in a tmux pane"; bash benchmarks/paneRun.sh $(BUILD_DIR)/velkra
	@echo "== repeated runs"; bash benchmarks/spread.sh $(BUILD_DIR)

clean:
	rm -rf build build-debug build-sanitize build-clang build-fuzz build-release
