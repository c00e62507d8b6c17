;; Test plugin: grows_memory.wat with one export whose name the compiled tier does not translate (a '%'), so that
;; the module runs in the interpreter whatever the back end asked for.
(module
  (memory (export "memory") 1)
  (table (export "__indirect_function_table") 1 funcref)
  (func (export "calloc") (param i32 i32) (result i32)
    (loop $more (br_if $more (i32.ne (memory.grow (i32.const 1)) (i32.const -1))))
    (i32.const 0))
  (func (export "free") (param i32))
  (func (export "100%") (result i32) (i32.const 100))
  (func (export "grow_get_abi_interface") (param i32)))
