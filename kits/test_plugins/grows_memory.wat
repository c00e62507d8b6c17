;; Test plugin: an allocator that grows linear memory a page at a time until the engine refuses, then answers 0.
;; Without a bound on memory while the plugin is read, the first calloc takes all of wasm32's 4 GiB.
(module
  (memory (export "memory") 1)
  (table (export "__indirect_function_table") 1 funcref)
  (func (export "calloc") (param i32 i32) (result i32)
    (loop $more (br_if $more (i32.ne (memory.grow (i32.const 1)) (i32.const -1))))
    (i32.const 0))
  (func (export "free") (param i32))
  (func (export "grow_get_abi_interface") (param i32)))
