;; The ABI accessor calls WASI proc_exit(3): the caller receives WasmAbort itself.
(module
  (import "wasi_snapshot_preview1" "proc_exit" (func $exit (param i32)))
  (memory (export "memory") 1)
  (table (export "__indirect_function_table") 1 funcref)
  (func (export "calloc") (param i32 i32) (result i32) (i32.const 1024))
  (func (export "free") (param i32))
  (func (export "x_get_abi_interface") (param i32) (call $exit (i32.const 3))))
